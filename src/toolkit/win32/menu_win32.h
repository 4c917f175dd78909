// Popup menus and menu items of the Win32 backend: a menu handle from
// CreatePopupMenu, and items that know every menu they were added to, so a
// new caption reaches each of them. The form owns both and destroys the
// menus with itself.
//
// Thread: UI thread only.
#pragma once

#include <string>
#include <vector>

#include "kyv/toolkit/menu.h"
#include "win32/common_win32.h"

namespace kyv::toolkit::win32 {

class Win32MenuItem final : public MenuItem {
 public:
  explicit Win32MenuItem(UINT id) : id_(id) {}
  std::string Name() const override { return {}; }
  std::string Caption() const override { return caption_; }
  void SetCaption(std::string_view caption) override;
  long long Tag() const override { return tag_; }
  void SetTag(long long tag) override { tag_ = tag; }
  void SetOnClick(ClickHandler handler) override { onClick_ = std::move(handler); }
  void Click() override {
    if (onClick_) onClick_(*this);
  }
  UINT Id() const { return id_; }
  // The text as a menu shows it: '&' would mark a mnemonic, so it is doubled.
  std::wstring MenuText() const;
  void AddedTo(HMENU menu) { menus_.push_back(menu); }

 private:
  UINT id_;
  std::string caption_;
  long long tag_ = 0;
  ClickHandler onClick_;
  std::vector<HMENU> menus_;
};

class Win32PopupMenu final : public PopupMenu {
 public:
  Win32PopupMenu() : menu_(CreatePopupMenu()) {}
  ~Win32PopupMenu() override { DestroyMenu(menu_); }
  Win32PopupMenu(const Win32PopupMenu&) = delete;
  Win32PopupMenu& operator=(const Win32PopupMenu&) = delete;
  std::string Name() const override { return {}; }
  void Add(MenuItem* item) override;
  int ItemCount() const override { return static_cast<int>(items_.size()); }
  MenuItem* Item(int index) const override;
  HMENU Handle() const { return menu_; }
  // The item with command `id`; nullptr when it is not in this menu.
  Win32MenuItem* ItemById(UINT id) const;

 private:
  HMENU menu_;
  std::vector<Win32MenuItem*> items_;
};

}  // namespace kyv::toolkit::win32
