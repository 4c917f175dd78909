// The application object, the layout registry, the event loop and the one
// way for other threads to reach the UI.
//
// `Application` initialises the widget toolkit; exactly one exists at a time,
// constructed on the thread that becomes the UI thread, usually in `main`.
// Its destructor releases every window still alive. The layout registry is
// process-wide and independent of it: RegisterLayout may run during static
// initialisation, before `main`.
//
// Threads: everything here is UI-thread only, except RegisterLayout (any
// thread, serialised internally) and RunOnUiThread (any thread but the UI
// thread).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kyv/result.h"
#include "kyv/toolkit/layout.h"
#include "kyv/toolkit/window.h"

namespace kyv::toolkit {

class Application {
 public:
  // `argc`/`argv` go to the toolkit, which may consume its own options;
  // both must outlive the Application.
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Gives the main window its own entry on the task bar. With the Qt backend
  // every top-level window already has one, so this does nothing there.
  void SetMainWindowOnTaskBar(bool on);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

using WindowFactory = std::function<std::unique_ptr<Window>()>;

// Stores `layout` under `typeName`, replacing an earlier registration.
void RegisterLayout(std::string typeName, Layout layout, WindowFactory factory);

template <typename W>
void RegisterLayout(std::string typeName, Layout layout) {
  RegisterLayout(std::move(typeName), std::move(layout), [] { return std::make_unique<W>(); });
}

// A new window on every call: native controls built from the layout, each
// bound to the member of the same name, each handler named in the layout
// connected to its event, tab order applied, then the create handler run.
// The window is not shown. The first window created after the Application
// becomes the main window. Fails, creating nothing, for an unknown type name
// and for any mismatch between layout and binding table (a programming
// error; the message names every problem found).
Result<Window*> CreateFromLayout(const std::string& typeName);

template <typename W>
Result<W*> CreateFromLayout(const std::string& typeName) {
  auto created = CreateFromLayout(typeName);
  if (!created) return created.error();
  auto* typed = dynamic_cast<W*>(*created);
  if (typed == nullptr) {
    (*created)->Close();
    return Fail("window type " + typeName + " is not of the requested class");
  }
  return typed;
}

// The main window: the first one created, unless SetMainWindow chose another.
Window* MainWindow();
void SetMainWindow(Window* window);

// Shows the main window when it is not visible, then runs the event loop;
// returns once the main window has closed (at once if it already has, or if
// there is none).
void RunEventLoop();

// Runs `fn` on the UI thread and returns after it has run. Calls from several
// threads are serialised by one process-wide lock, held until the UI thread
// has finished `fn` (also while `fn` shows a modal message box). The UI thread
// must keep its event loop (or a modal dialog) running for the call to
// return. Calling it on the UI thread is a programming error: debug builds
// assert; release builds run `fn` directly, without the lock. With no
// Application alive (none yet, or once its destruction has begun) `fn` is not
// run and the call returns at once, so workers never hang at shutdown.
void RunOnUiThread(std::function<void()> fn);

// True on the thread that constructed the Application.
bool IsUiThread();

}  // namespace kyv::toolkit
