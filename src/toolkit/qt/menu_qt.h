// Popup menus and menu items of the Qt backend: a QMenu and a QAction, both
// children of their window's widget, so they go with it.
//
// Thread: UI thread only.
#pragma once

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <vector>

#include "kyv/toolkit/menu.h"

namespace kyv::toolkit::qt {

class QtMenuItem final : public MenuItem {
 public:
  explicit QtMenuItem(QWidget* owner);
  std::string Name() const override { return {}; }
  std::string Caption() const override;
  void SetCaption(std::string_view caption) override;
  long long Tag() const override { return tag_; }
  void SetTag(long long tag) override { tag_ = tag; }
  void SetOnClick(ClickHandler handler) override { onClick_ = std::move(handler); }
  void Click() override { action_->trigger(); }
  QAction* Action() const { return action_; }

 private:
  QAction* action_;
  long long tag_ = 0;
  ClickHandler onClick_;
};

class QtPopupMenu final : public PopupMenu {
 public:
  explicit QtPopupMenu(QWidget* owner) : menu_(new QMenu(owner)) {}
  std::string Name() const override { return {}; }
  void Add(MenuItem* item) override;
  int ItemCount() const override { return static_cast<int>(items_.size()); }
  MenuItem* Item(int index) const override;
  void PopupAt(QPoint globalPos) { menu_->popup(globalPos); }

 private:
  QMenu* menu_;
  std::vector<MenuItem*> items_;
};

}  // namespace kyv::toolkit::qt
