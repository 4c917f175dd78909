// Popup menus and their items.
//
// Both are created by and owned by a window (Window::NewPopupMenu,
// Window::NewMenuItem) and released with it; pointers stay valid for the
// window's lifetime. An item is added to one menu; attaching a menu to a list
// view makes it that list's context menu (ListView::SetPopupMenu).
//
// Thread: UI thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "kyv/toolkit/controls.h"

namespace kyv::toolkit {

class MenuItem : public Object {
 public:
  using ClickHandler = std::function<void(MenuItem& clicked)>;

  virtual std::string Caption() const = 0;
  virtual void SetCaption(std::string_view caption) = 0;
  virtual long long Tag() const = 0;
  virtual void SetTag(long long tag) = 0;
  // Replaces the item's click handler; it receives the clicked item.
  virtual void SetOnClick(ClickHandler handler) = 0;
  virtual void Click() = 0;  // as the user: runs the click handler
};

class PopupMenu : public Object {
 public:
  // Appends `item` to the menu's items. The item must belong to the same
  // window as the menu.
  virtual void Add(MenuItem* item) = 0;
  virtual int ItemCount() const = 0;
  virtual MenuItem* Item(int index) const = 0;  // nullptr when out of range
};

}  // namespace kyv::toolkit
