// The native window of the Qt backend: a top-level QWidget whose client
// area is the whole widget, with its controls, menus and items.
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <vector>

#include "backend.h"
#include "qt/controls_qt.h"
#include "qt/form_qt.h"
#include "qt/list_view_qt.h"
#include "qt/menu_qt.h"
#include "qt/text_qt.h"

namespace kyv::toolkit::qt {
namespace {

class FormWidget final : public QWidget {
 public:
  detail::FormCallbacks callbacks;
  std::function<void()> relayout;

 protected:
  void closeEvent(QCloseEvent* event) override {
    CloseAction action = CloseAction::Hide;
    if (callbacks.onClose) callbacks.onClose(action);
    event->accept();  // hides the widget; Free releases it later
  }
  void resizeEvent(QResizeEvent*) override {
    if (relayout) relayout();
    if (callbacks.onResize) callbacks.onResize();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && callbacks.onClick) callbacks.onClick();
  }
};

Size ToSize(QSize s) { return {s.width(), s.height()}; }

class FormQt final : public detail::FormBackend {
 public:
  explicit FormQt(const Layout& layout) : widget_(new FormWidget), baseClient_(layout.clientSize) {
    widget_->setWindowTitle(ToQt(layout.caption));
    widget_->resize(layout.clientSize.width, layout.clientSize.height);
    SetMinSize(layout.minSize);
    SetMaxSize(layout.maxSize);
    widget_->relayout = [this] { Relayout(); };
  }

  ~FormQt() override {
    // The widget tree goes first, so no Qt signal reaches a wrapper being
    // released; the wrappers do not own their widgets.
    delete widget_;
  }

  Control* AddControl(const ControlLayout& layout, Control* parent) override {
    QWidget* area = widget_;
    Size base = baseClient_;
    if (parent != nullptr) {
      auto* p = dynamic_cast<Placed*>(parent);
      area = p != nullptr ? p->ChildArea() : nullptr;
      if (area == nullptr) return nullptr;
      base = {area->width(), area->height()};
    }
    Placed* made = layout.kind == ControlKind::ListView ? NewListView(layout, area, base)
                                                        : NewSimpleControl(layout, area, base);
    if (made == nullptr) return nullptr;
    controls_.emplace_back(made);
    return dynamic_cast<Control*>(made);
  }

  bool ConnectEvent(Control* control, Event event, std::function<void()> fire) override {
    auto* p = dynamic_cast<Placed*>(control);
    return p != nullptr && p->Connect(event, std::move(fire));
  }

  void SetTabOrder(const std::vector<Control*>& chain) override {
    QWidget* previous = nullptr;
    for (Control* c : chain) {
      auto* p = dynamic_cast<Placed*>(c);
      if (p == nullptr || p->Widget()->focusPolicy() == Qt::NoFocus) continue;
      if (previous != nullptr) QWidget::setTabOrder(previous, p->Widget());
      previous = p->Widget();
    }
  }

  void SetCallbacks(detail::FormCallbacks callbacks) override { widget_->callbacks = std::move(callbacks); }

  void SetCaption(const std::string& caption) override { widget_->setWindowTitle(ToQt(caption)); }
  std::string Caption() const override { return FromQt(widget_->windowTitle()); }

  void CenterOnScreen() override {
    QScreen* screen = widget_->screen() != nullptr ? widget_->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    QRect frame = widget_->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    widget_->move(frame.topLeft());
  }

  void Show() override { widget_->show(); }
  void BringToFront() override {
    if (widget_->isMinimized()) {
      widget_->showNormal();
    } else {
      widget_->show();
    }
    widget_->raise();
    widget_->activateWindow();
  }
  void Close() override { widget_->close(); }
  bool IsVisible() const override { return widget_->isVisible(); }
  Size ClientSize() const override { return ToSize(widget_->size()); }

  void Resize(Size size) override {
    widget_->resize(size.width, size.height);
    // A hidden widget gets its resize event only when shown; place the
    // controls now so the window reads right at once.
    if (!widget_->isVisible()) Relayout();
  }
  void SetMinSize(Size size) override {
    widget_->setMinimumSize(size.width, size.height);
    ApplyFrameHints();
  }
  void SetMaxSize(Size size) override {
    const bool none = size.width <= 0 && size.height <= 0;
    widget_->setMaximumSize(none ? QWIDGETSIZE_MAX : size.width, none ? QWIDGETSIZE_MAX : size.height);
    ApplyFrameHints();
  }
  Size MinSize() const override { return ToSize(widget_->minimumSize()); }
  Size MaxSize() const override {
    const QSize m = widget_->maximumSize();
    return m == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) ? Size{} : ToSize(m);
  }

  PopupMenu* NewPopupMenu() override {
    menus_.push_back(std::make_unique<QtPopupMenu>(widget_));
    return menus_.back().get();
  }
  MenuItem* NewMenuItem() override {
    items_.push_back(std::make_unique<QtMenuItem>(widget_));
    return items_.back().get();
  }

  void Click() override {
    if (widget_->callbacks.onClick) widget_->callbacks.onClick();
  }

  QWidget* Widget() const { return widget_; }

  std::string FocusedName() const {
    const QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) return {};
    // Children come after their group box: the innermost control first.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
      const auto& c = *it;
      QWidget* w = c->Widget();
      const auto* control = dynamic_cast<const Control*>(c.get());
      if (control != nullptr && (w == focus || w->isAncestorOf(focus))) return control->Name();
    }
    return {};
  }

 private:
  // Parents come before their children in controls_, so a group box has its
  // new client area before its children are placed in it.
  void Relayout() {
    for (auto& c : controls_) c->Relayout();
  }

  // A window of a fixed size offers no maximise box: its title bar hints are
  // spelled out without it. Others leave the title bar to the system.
  void ApplyFrameHints() {
    const bool fixed = MaxSize() != Size{} && MinSize() == MaxSize();
    Qt::WindowFlags flags = Qt::Window;
    if (fixed) {
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    }
    if (widget_->windowFlags() == flags) return;
    // Changing the flags hides a shown window.
    const bool visible = widget_->isVisible();
    widget_->setWindowFlags(flags);
    if (visible) widget_->show();
  }

  FormWidget* widget_;
  Size baseClient_;
  std::vector<std::unique_ptr<Placed>> controls_;
  std::vector<std::unique_ptr<QtPopupMenu>> menus_;
  std::vector<std::unique_ptr<QtMenuItem>> items_;
};

}  // namespace

std::string FocusedControlName(const detail::FormBackend* form) {
  const auto* qtForm = dynamic_cast<const FormQt*>(form);
  return qtForm != nullptr ? qtForm->FocusedName() : std::string();
}

QWidget* FormWidget(const detail::FormBackend* form) {
  const auto* qtForm = dynamic_cast<const FormQt*>(form);
  return qtForm != nullptr ? qtForm->Widget() : nullptr;
}

}  // namespace kyv::toolkit::qt

namespace kyv::toolkit::detail {

std::unique_ptr<FormBackend> NewFormBackend(const Layout& layout) { return std::make_unique<qt::FormQt>(layout); }

}  // namespace kyv::toolkit::detail
