/*
 * Connects the toolkit's menu interfaces to Qt: triggering an item's QAction runs the handler
 * stored on that item, and captions cross as UTF-8.
 */
#include "qt/menu_qt.h"

#include "qt/text_qt.h"

namespace kyv::toolkit::qt {

QtMenuItem::QtMenuItem(QWidget* owner) : action_(new QAction(owner)) {
  QObject::connect(action_, &QAction::triggered, action_, [this] {
    if (onClick_) onClick_(*this);
  });
}

std::string QtMenuItem::Caption() const { return FromQt(action_->text()); }
void QtMenuItem::SetCaption(std::string_view caption) { action_->setText(ToQt(caption)); }

void QtPopupMenu::Add(MenuItem* item) {
  // An item that is not a QtMenuItem has no QAction, so it is left out and ItemCount stays as it
  // was.
  auto* qtItem = dynamic_cast<QtMenuItem*>(item);
  if (qtItem == nullptr) return;
  menu_->addAction(qtItem->Action());
  items_.push_back(item);
}

MenuItem* QtPopupMenu::Item(int index) const {
  return index >= 0 && index < ItemCount() ? items_[static_cast<size_t>(index)] : nullptr;
}

}  // namespace kyv::toolkit::qt
