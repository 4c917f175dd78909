// The Qt application object, the UI-thread queue and the event loop.
#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QMetaObject>
#include <cstdio>

#include "backend.h"
#include "core.h"
#include "kyv/toolkit/application.h"

namespace kyv::toolkit {
namespace {

QEventLoop* runningLoop = nullptr;  // UI thread only

}  // namespace

struct Application::Impl {
  std::unique_ptr<QApplication> app;
  bool mainOnTaskBar = true;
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
  detail::BeginUiThread();
}

Application::~Application() {
  detail::EndUiThread();
  detail::ReleaseAllWindows();
  impl_->app.reset();
}

void Application::SetMainWindowOnTaskBar(bool on) { impl_->mainOnTaskBar = on; }

bool detail::PostToUiThread(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return false;
  return QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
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
