// A top-level window built from a stored layout.
//
// A window class derives from `Window`, declares its controls as pointer
// members named like the layout's controls, its handlers as member functions
// `On` + control + event, and returns its binding table (bindings.h) from
// GetBindings(). Only CreateFromLayout (application.h) makes working windows:
// it creates the object through the registered factory, builds the native
// widgets, binds members and handlers and then runs the create handler.
//
// Ownership: the toolkit owns every window it created; a window lives until
// its close handler chooses CloseAction::Free or the Application ends. Menus
// and menu items made with NewPopupMenu / NewMenuItem belong to the window.
//
// Thread: UI thread only. Calling an operation on a window that was not
// made by CreateFromLayout is a programming error (asserts in debug builds,
// does nothing in release builds).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kyv/toolkit/bindings.h"
#include "kyv/toolkit/controls.h"
#include "kyv/toolkit/geometry.h"
#include "kyv/toolkit/menu.h"

namespace kyv::toolkit {

namespace detail {
class FormBackend;
struct WindowAccess;
}  // namespace detail

class Window : public Object {
 public:
  Window();
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The window class's binding table; usually a function-local static.
  virtual const Bindings& GetBindings() const = 0;

  // The registered type name the window was created under.
  std::string Name() const override;

  void SetCaption(std::string_view caption);
  std::string Caption() const;
  void CenterOnScreen();
  void Show();  // not modal; returns at once
  // Shows the window (restored when minimised), on top of the others and
  // active, as when the user clicks its task bar entry.
  void BringToFront();
  // Runs the close handler, then hides or frees the window as it decided.
  // Closing the main window ends RunEventLoop.
  void Close();
  bool IsVisible() const;

  Size ClientSize() const;
  void Resize(Size clientSize);  // clamped to the size limits
  // Minimum and maximum equal and not 0 × 0: a window of a fixed size, which
  // has no maximise box and no sizing border.
  void SetMinSize(Size size);    // 0 × 0: no minimum
  void SetMaxSize(Size size);    // 0 × 0: no maximum
  Size MinSize() const;
  Size MaxSize() const;

  PopupMenu* NewPopupMenu();
  MenuItem* NewMenuItem();

  void Click();  // as the user: a click on the window's own area

 private:
  friend struct detail::WindowAccess;
  std::string typeName_;
  std::unique_ptr<detail::FormBackend> form_;
};

}  // namespace kyv::toolkit
