// The seam between the toolkit-neutral core and a backend (qt/, win32/).
//
// The core (registry, windows, run-on-UI-thread, dialog hooks) calls only
// what is declared here; each backend implements it in its own folder, chosen
// by CMake. A FormBackend is one native top-level window with its controls,
// menus and items; it owns all of them and releases them when destroyed.
//
// Thread: UI thread only, except PostToUiThread (any thread).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kyv/toolkit/bindings.h"
#include "kyv/toolkit/dialogs.h"
#include "kyv/toolkit/layout.h"
#include "kyv/toolkit/menu.h"

namespace kyv::toolkit::detail {

// What the native window reports to the core.
struct FormCallbacks {
  // The window is closing; the handler may change the action. The native
  // window hides itself after this returns.
  std::function<void(CloseAction&)> onClose;
  std::function<void()> onResize;  // after the anchors have been applied
  std::function<void()> onClick;
};

class FormBackend {
 public:
  virtual ~FormBackend() = default;

  // Builds one control of the layout; `parent` is a group box built before,
  // or nullptr for the window itself. Returns nullptr for a parent that is
  // not a group box.
  virtual Control* AddControl(const ControlLayout& layout, Control* parent) = 0;
  // Calls `fire` whenever `event` happens on `control`. False when the
  // control's kind has no such event.
  virtual bool ConnectEvent(Control* control, Event event, std::function<void()> fire) = 0;
  virtual void SetTabOrder(const std::vector<Control*>& chain) = 0;
  virtual void SetCallbacks(FormCallbacks callbacks) = 0;

  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string Caption() const = 0;
  virtual void CenterOnScreen() = 0;
  virtual void Show() = 0;
  virtual void BringToFront() = 0;
  virtual void Close() = 0;
  virtual bool IsVisible() const = 0;
  virtual Size ClientSize() const = 0;
  virtual void Resize(Size size) = 0;
  virtual void SetMinSize(Size size) = 0;
  virtual void SetMaxSize(Size size) = 0;
  virtual Size MinSize() const = 0;
  virtual Size MaxSize() const = 0;
  virtual PopupMenu* NewPopupMenu() = 0;
  virtual MenuItem* NewMenuItem() = 0;
  virtual void Click() = 0;
};

// A native window with the layout's caption, client size and size limits,
// and no controls yet.
std::unique_ptr<FormBackend> NewFormBackend(const Layout& layout);

// Queues `fn` to run on the UI thread once control is back in its event
// loop. False when no application is alive. For work the UI thread defers
// for itself; other threads use WakeUiThread.
bool PostToUiThread(std::function<void()> fn);

// From any thread: makes the UI thread call RunPendingUiCall once control is
// back in its event loop. The request carries no data, so everything it acts
// on is handed over under RunOnUiThread's mutex. False when no application
// is alive.
bool WakeUiThread();
// Runs the function RunOnUiThread parked, if any; extra calls do nothing.
void RunPendingUiCall();

// Runs the native event loop until QuitEventLoop is called.
void RunNativeEventLoop();
void QuitNativeEventLoop();

void NativeMessageBox(const std::string& title, const std::string& text);
DirectoryChoice NativePickDirectory(const std::string& caption);
DirectoryChoices NativePickDirectories(const std::string& caption);
// Replaces the toolkit's translations with those of locale ("" for none).
void NativeSetDialogLocale(const std::string& locale);

}  // namespace kyv::toolkit::detail
