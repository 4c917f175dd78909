// The Qt application object, the UI-thread queue and the event loop.
#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QMetaObject>
#include <atomic>
#include <cstdio>

#include "backend.h"
#include "core.h"
#include "kyv/toolkit/application.h"

namespace kyv::toolkit {
namespace {

QEventLoop* runningLoop = nullptr;  // UI thread only

// Lives on the UI thread; any event posted to it runs the parked call. It
// never reads the event, so nothing a worker allocated for the wake-up is
// touched before RunPendingUiCall has taken the hand-off mutex.
class UiWaker final : public QObject {
 public:
  bool event(QEvent* e) override {
    detail::RunPendingUiCall();
    return QObject::event(e);
  }
};

std::atomic<UiWaker*> waker{nullptr};

}  // namespace

struct Application::Impl {
  std::unique_ptr<QApplication> app;
  std::unique_ptr<UiWaker> waker;
};

Application::Application(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  if (QCoreApplication::instance() != nullptr) {
    std::fprintf(stderr, "kyv::toolkit::Application: an application already exists\n");
    std::abort();
  }
  impl_->app = std::make_unique<QApplication>(argc, argv);
  // Windows end the loop themselves: RunEventLoop returns when the main
  // window closes, whatever other windows are still open.
  QApplication::setQuitOnLastWindowClosed(false);
  // Stored layouts are drawn in pixels for a 12-pixel interface font; Qt
  // falls back through fontconfig to a CJK font for Chinese glyphs.
  QFont font = QApplication::font();
  font.setPixelSize(12);
  QApplication::setFont(font);
  impl_->waker = std::make_unique<UiWaker>();
  waker = impl_->waker.get();
  detail::BeginUiThread();
}

Application::~Application() {
  // After EndUiThread no caller can be inside WakeUiThread: callers wake the
  // UI thread only while holding the hand-off mutex with the UI alive.
  detail::EndUiThread();
  waker = nullptr;
  impl_->waker.reset();
  detail::ReleaseAllWindows();
  impl_->app.reset();
}

// Every top-level Qt window has its own task bar entry already.
void Application::SetMainWindowOnTaskBar(bool) {}

bool detail::PostToUiThread(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return false;
  return QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

bool detail::WakeUiThread() {
  UiWaker* target = waker.load();
  if (target == nullptr) return false;
  QCoreApplication::postEvent(target, new QEvent(QEvent::User));
  return true;
}

void detail::RunNativeEventLoop() {
  QEventLoop loop;
  QEventLoop* outer = runningLoop;
  runningLoop = &loop;
  loop.exec();
  runningLoop = outer;
}

void detail::QuitNativeEventLoop() {
  if (runningLoop != nullptr) runningLoop->quit();
}

}  // namespace kyv::toolkit

#if defined(__SANITIZE_THREAD__)
// Qt is not built with ThreadSanitizer: it synchronises its own threads and
// event queues in ways the sanitizer cannot see, so the memory Qt allocates
// and frees itself is left out. The same holds for GLib, which Qt's event
// dispatcher uses on each of Qt's own threads (the painting workers too):
// GLib memory freed on one thread after another used it, under GLib's own
// locks, reads as a race. Our code stays fully checked.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libglib-2.0.so.0\n"
         "called_from_lib:libQt6Core.so.6\n"
         "called_from_lib:libQt6Gui.so.6\n"
         "called_from_lib:libQt6Widgets.so.6\n";
}
#endif
