#include "qt/controls_qt.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <algorithm>

#include "qt/text_qt.h"

namespace kyv::toolkit::qt {
namespace {

// Turns left clicks on a widget into a call and keeps them from reaching
// the parent (a click on a label is not a click on the window).
class ClickFilter : public QObject {
 public:
  ClickFilter(QObject* parent, std::function<void()>* fire) : QObject(parent), fire_(fire) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) return true;
    if (event->type() != QEvent::MouseButtonRelease) return false;
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && *fire_) (*fire_)();
    return true;
  }

 private:
  std::function<void()>* fire_;
};

class QtLabel final : public QtControl<Label> {
 public:
  QtLabel(const ControlLayout& l, QWidget* parent, Size baseParent)
      : QtControl(new QLabel(parent), l, baseParent), label_(static_cast<QLabel*>(widget_)),
        autoSize_(l.style & kStyleAutoSize) {
    label_->setTextFormat(Qt::PlainText);
    Qt::Alignment h = Qt::AlignLeft;
    if (l.style & kStyleAlignRight) h = Qt::AlignRight;
    if (l.style & kStyleAlignHCenter) h = Qt::AlignHCenter;
    label_->setAlignment(h | ((l.style & kStyleAlignVCenter) ? Qt::AlignVCenter : Qt::AlignTop));
    label_->installEventFilter(new ClickFilter(label_, &onClick_));
    SetCaption(l.text);
  }
  std::string Caption() const override { return FromQt(label_->text()); }
  void SetCaption(std::string_view caption) override {
    label_->setText(ToQt(caption));
    if (autoSize_) label_->resize(label_->sizeHint());
  }
  void Click() override {
    if (onClick_) onClick_();
  }
  bool Connect(Event e, std::function<void()> fire) override {
    if (e != Event::Click) return false;
    onClick_ = std::move(fire);
    return true;
  }

 protected:
  void Place(Rect r) override {
    if (autoSize_) {
      const QSize s = label_->sizeHint();
      r.width = s.width();
      r.height = s.height();
    }
    label_->setGeometry(r.left, r.top, r.width, r.height);
  }

 private:
  QLabel* label_;
  bool autoSize_;
  std::function<void()> onClick_;
};

class QtButton final : public QtControl<Button> {
 public:
  QtButton(const ControlLayout& l, QWidget* parent, Size baseParent)
      : QtControl(new QPushButton(parent), l, baseParent), button_(static_cast<QPushButton*>(widget_)) {
    SetCaption(l.text);
  }
  std::string Caption() const override { return FromQt(button_->text()); }
  void SetCaption(std::string_view caption) override { button_->setText(ToQt(caption)); }
  void Click() override { button_->click(); }
  bool Connect(Event e, std::function<void()> fire) override {
    if (e != Event::Click) return false;
    QObject::connect(button_, &QPushButton::clicked, button_, [f = std::move(fire)] { f(); });
    return true;
  }

 private:
  QPushButton* button_;
};

class QtGroupBox final : public QtControl<GroupBox> {
 public:
  QtGroupBox(const ControlLayout& l, QWidget* parent, Size baseParent)
      : QtControl(new QGroupBox(parent), l, baseParent), box_(static_cast<QGroupBox*>(widget_)),
        inner_(new QWidget(box_)), designBox_{l.bounds.width, l.bounds.height}, designClient_(l.client) {
    SetCaption(l.text);
    PlaceInner();
  }
  std::string Caption() const override { return FromQt(box_->title()); }
  void SetCaption(std::string_view caption) override { box_->setTitle(ToQt(caption)); }
  Rect ClientRect() const override {
    const QRect g = inner_->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
  }
  QWidget* ChildArea() override { return inner_; }

 protected:
  void Place(Rect r) override {
    box_->setGeometry(r.left, r.top, r.width, r.height);
    PlaceInner();
  }

 private:
  void PlaceInner() {
    const Rect c = detail::GroupClientRect({box_->width(), box_->height()}, designBox_, designClient_);
    inner_->setGeometry(c.left, c.top, c.width, c.height);
  }
  QGroupBox* box_;
  QWidget* inner_;
  Size designBox_;
  Size designClient_;
};

class QtEdit final : public QtControl<Edit> {
 public:
  QtEdit(const ControlLayout& l, QWidget* parent, Size baseParent)
      : QtControl(new QLineEdit(parent), l, baseParent), edit_(static_cast<QLineEdit*>(widget_)) {
    edit_->setText(ToQt(l.text));
  }
  std::string Text() const override { return FromQt(edit_->text()); }
  void SetText(std::string_view text) override { edit_->setText(ToQt(text)); }
  std::string ToolTip() const override { return FromQt(edit_->toolTip()); }
  void SetToolTip(std::string_view text) override { edit_->setToolTip(ToQt(text)); }
  bool Connect(Event e, std::function<void()> fire) override {
    if (e != Event::Change) return false;
    QObject::connect(edit_, &QLineEdit::textChanged, edit_, [f = std::move(fire)] { f(); });
    return true;
  }

 private:
  QLineEdit* edit_;
};

class QtProgressBar final : public QtControl<ProgressBar> {
 public:
  QtProgressBar(const ControlLayout& l, QWidget* parent, Size baseParent)
      : QtControl(new QProgressBar(parent), l, baseParent), bar_(static_cast<QProgressBar*>(widget_)) {
    bar_->setTextVisible(false);
    bar_->setRange(0, 100);
    bar_->setValue(0);
  }
  // Qt ignores a value outside the range; like a native progress bar, ours
  // clamps it, and keeps the position inside a changed range.
  void SetMinimum(int value) override { SetRange(value, std::max(value, bar_->maximum())); }
  void SetMaximum(int value) override { SetRange(std::min(value, bar_->minimum()), value); }
  void SetPosition(int value) override { bar_->setValue(std::clamp(value, bar_->minimum(), bar_->maximum())); }
  int Minimum() const override { return bar_->minimum(); }
  int Maximum() const override { return bar_->maximum(); }
  int Position() const override { return bar_->value(); }

 private:
  void SetRange(int lo, int hi) {
    const int pos = bar_->value();
    bar_->setRange(lo, hi);
    bar_->setValue(std::clamp(pos, lo, hi));
  }
  QProgressBar* bar_;
};

// Gives every item of a drop-down's list the same height.
class ItemHeightDelegate : public QStyledItemDelegate {
 public:
  ItemHeightDelegate(QObject* parent, int height) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(height_);
    return s;
  }

 private:
  int height_;
};

class QtComboBox final : public QtControl<ComboBox> {
 public:
  QtComboBox(const ControlLayout& l, QWidget* parent, Size baseParent)
      : QtControl(new QComboBox(parent), l, baseParent), combo_(static_cast<QComboBox*>(widget_)) {
    combo_->setEditable(false);
    if (l.itemHeight > 0) SetItemHeight(l.itemHeight);
    // The user picking an item; code selecting one fires nothing.
    QObject::connect(combo_, &QComboBox::activated, combo_, [this] {
      if (onChange_) onChange_();
    });
  }
  void SetListOnly(bool listOnly) override { combo_->setEditable(!listOnly); }
  bool IsListOnly() const override { return !combo_->isEditable(); }
  void SetItemHeight(int pixels) override {
    itemHeight_ = pixels;
    combo_->setItemDelegate(new ItemHeightDelegate(combo_, pixels));
  }
  int ItemHeight() const override { return itemHeight_; }
  void AddItem(std::string_view text) override {
    // Qt selects the first item added; a drop-down list starts with none.
    const int before = combo_->currentIndex();
    combo_->addItem(ToQt(text));
    if (before < 0) combo_->setCurrentIndex(-1);
  }
  int ItemCount() const override { return combo_->count(); }
  std::string ItemText(int index) const override {
    return index >= 0 && index < combo_->count() ? FromQt(combo_->itemText(index)) : std::string();
  }
  int SelectedIndex() const override { return combo_->currentIndex(); }
  void SetSelectedIndex(int index) override {
    combo_->setCurrentIndex(index >= 0 && index < combo_->count() ? index : -1);
  }
  void Choose(int index) override {
    SetSelectedIndex(index);
    if (onChange_) onChange_();
  }
  bool Connect(Event e, std::function<void()> fire) override {
    if (e != Event::Change) return false;
    onChange_ = std::move(fire);
    return true;
  }

 private:
  QComboBox* combo_;
  int itemHeight_ = 0;
  std::function<void()> onChange_;
};

}  // namespace

Placed* NewSimpleControl(const ControlLayout& layout, QWidget* parent, Size baseParent) {
  switch (layout.kind) {
    case ControlKind::Label: return new QtLabel(layout, parent, baseParent);
    case ControlKind::Button: return new QtButton(layout, parent, baseParent);
    case ControlKind::GroupBox: return new QtGroupBox(layout, parent, baseParent);
    case ControlKind::Edit: return new QtEdit(layout, parent, baseParent);
    case ControlKind::ProgressBar: return new QtProgressBar(layout, parent, baseParent);
    case ControlKind::ComboBox: return new QtComboBox(layout, parent, baseParent);
    case ControlKind::ListView: return nullptr;
  }
  return nullptr;
}

}  // namespace kyv::toolkit::qt
