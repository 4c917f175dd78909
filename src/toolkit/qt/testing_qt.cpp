// The test functions of the Qt backend: Qt's own event dispatch delivers the
// input, as it does a user's.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTableWidget>

#include "core.h"
#include "kyv/toolkit/testing.h"
#include "qt/control_qt.h"
#include "qt/form_qt.h"
#include "qt/text_qt.h"

namespace kyv::toolkit::testing {
namespace {

QWidget* WidgetOf(const Window& window) { return qt::FormWidget(detail::WindowAccess::Form(window)); }

// Null for a control that is not a qt::Placed; the callers then do nothing or return an empty
// list.
QWidget* WidgetOf(Control& control) {
  auto* placed = dynamic_cast<qt::Placed*>(&control);
  return placed != nullptr ? placed->Widget() : nullptr;
}

// A press and a release at `pos` of the deepest visible widget there.
void ClickAt(QWidget* top, QPoint pos) {
  // childAt finds no widget on bare window background, so the window itself takes the click.
  QWidget* target = top->childAt(pos);
  if (target == nullptr) target = top;
  // A mouse event carries its receiver's coordinates: a click at (50, 40) on a child at (30, 30)
  // arrives as (20, 10).
  const QPoint local = target->mapFrom(top, pos);
  const QPoint global = target->mapToGlobal(local);
  // Qt gives the focus on a press from the system only, not on a sent one:
  // what it would do for the user's, done here.
  if (target->focusPolicy() & Qt::ClickFocus) target->setFocus(Qt::MouseFocusReason);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  // The button set describes the state after the event, so it holds the left button for the press
  // and nothing for the release.
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

}  // namespace

void PumpEvents(int maxWaitMs) {
  if (maxWaitMs > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, maxWaitMs);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void NativeClick(Control& control) {
  QWidget* w = WidgetOf(control);
  if (w == nullptr) return;
  QWidget* top = w->window();
  // The click is aimed at the window, at the control's centre, so another widget lying over that
  // point takes it, as it would a user's.
  ClickAt(top, w->mapTo(top, w->rect().center()));
}

void NativeClickAt(Window& window, int x, int y) {
  if (QWidget* top = WidgetOf(window)) ClickAt(top, QPoint(x, y));
}

void NativeTab(Window& window) {
  QWidget* top = WidgetOf(window);
  QWidget* focus = QApplication::focusWidget();
  // isAncestorOf is false for the widget itself, so nothing is sent while the focus is on the
  // window or outside it.
  if (top == nullptr || focus == nullptr || !top->isAncestorOf(focus)) return;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(focus, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
  // The press may have moved the focus, so it is looked up again and the release goes to the new
  // holder.
  QApplication::sendEvent(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : top, &release);
}

std::string FocusedControl(const Window& window) { return qt::FocusedControlName(detail::WindowAccess::Form(window)); }

void NativeClickRow(ListView& list, int row) {
  auto* table = qobject_cast<QTableWidget*>(WidgetOf(list));
  if (table == nullptr || row < 0 || row >= table->rowCount()) return;
  const QRect cell = table->visualRect(table->model()->index(row, 0));
  QWidget* top = table->window();
  ClickAt(top, table->viewport()->mapTo(top, cell.center()));
}

std::vector<std::string> NativeContextMenu(ListView& list, int x, int y, int choose) {
  auto* table = qobject_cast<QTableWidget*>(WidgetOf(list));
  if (table == nullptr) return {};
  // x and y count from the table's corner, but the event goes to the viewport, which begins inside
  // the frame and headers.
  const QPoint local = table->viewport()->mapFrom(table, QPoint(x, y));
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, local, table->viewport()->mapToGlobal(local));
  QApplication::sendEvent(table->viewport(), &rightClick);
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (popup == nullptr) return {};
  std::vector<std::string> captions;
  const auto actions = popup->actions();
  for (QAction* a : actions) captions.push_back(qt::FromQt(a->text()));
  // The captions are already collected, so a handler that changes them does not alter the result.
  // An index outside the menu, such as -1, only reads it.
  if (choose >= 0 && choose < actions.size()) actions[choose]->trigger();
  popup->close();
  return captions;
}

std::vector<std::string> NativeDialogButtons(const std::function<void()>& open) {
  std::vector<std::string> buttons;
  // Polls every 10 ms until a modal dialog is up. The lambda refers to this function's locals, so
  // `open` must block until its dialog closes; the dialog's own event loop runs the timer
  // meanwhile.
  std::function<void()> look = [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      QTimer::singleShot(10, look);
      return;
    }
    for (auto* button : dialog->findChildren<QAbstractButton*>())
      if (button->isVisible() && !button->text().isEmpty()) buttons.push_back(qt::FromQt(button->text()));
    // Ends the dialog's event loop, which lets `open` return.
    dialog->reject();
  };
  QTimer::singleShot(10, look);
  open();
  return buttons;
}

void NativePickerTyped(const std::function<void()>& open, const std::string& names) {
  std::function<void()> type = [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      QTimer::singleShot(10, type);
      return;
    }
    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
      edit->setFocus();
      edit->setText(qt::ToQt(names));
    }
    if (auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
      for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole) {
          button->click();
          return;
        }
      }
    }
    static_cast<QDialog*>(dialog)->accept();
  };
  QTimer::singleShot(10, type);
  open();
}

Rect FrameOnScreen(const Window& window) {
  QWidget* w = WidgetOf(window);
  if (w == nullptr) return {};
  const QRect f = w->frameGeometry();
  return {f.x(), f.y(), f.width(), f.height()};
}

Rect ScreenWorkArea(const Window& window) {
  QWidget* w = WidgetOf(window);
  QScreen* screen = w != nullptr && w->screen() != nullptr ? w->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const QRect a = screen->availableGeometry();
  return {a.x(), a.y(), a.width(), a.height()};
}

void MoveWindowTo(Window& window, int x, int y) {
  // move() places the outer frame, so x and y correspond to the left and top that FrameOnScreen
  // reports.
  if (QWidget* w = WidgetOf(window)) w->move(x, y);
}

void Minimize(Window& window) {
  if (QWidget* w = WidgetOf(window)) w->showMinimized();
}

bool IsMinimized(const Window& window) {
  QWidget* w = WidgetOf(window);
  return w != nullptr && w->isMinimized();
}

bool IsActive(const Window& window) {
  QWidget* w = WidgetOf(window);
  return w != nullptr && w->isActiveWindow();
}

// Without CustomizeWindowHint the system draws its usual title bar, which has
// the box.
bool HasMaximizeBox(const Window& window) {
  QWidget* w = WidgetOf(window);
  if (w == nullptr) return false;
  const Qt::WindowFlags flags = w->windowFlags();
  return !flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(Qt::WindowMaximizeButtonHint);
}

// Qt hands the size limits to the window manager, which offers no sizing
// when they are equal.
bool HasSizingBorder(const Window& window) {
  QWidget* w = WidgetOf(window);
  return w != nullptr && w->minimumSize() != w->maximumSize();
}

}  // namespace kyv::toolkit::testing
