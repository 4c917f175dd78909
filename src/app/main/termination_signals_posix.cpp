#include "main/termination_signals.h"

#include <signal.h>
#include <time.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "gui/main/tform_main.h"
#include "kyv/platform/system.h"
#include "kyv/toolkit/toolkit.h"

namespace kyv::app {
namespace {

sigset_t TerminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  return set;
}

// Closes the main window on the UI thread, as its close box does.
void CloseMainWindow() {
  toolkit::RunOnUiThread([] {
    if (gui::FormMain != nullptr) gui::FormMain->Close();
  });
}

void Watch() {
  const sigset_t set = TerminationSignals();
  int first = 0;
  while (sigwait(&set, &first) != 0) {
  }
  try {
    // A thread of its own: the UI thread may be held for long (a message box
    // keeps RunOnUiThread waiting), and the watcher must go on counting.
    std::thread(CloseMainWindow).detach();
  } catch (const std::system_error&) {
    platform::ExitImmediately(128 + first);
  }
  timespec grace{static_cast<time_t>(kCloseGrace.count()), 0};
  while (sigtimedwait(&set, nullptr, &grace) < 0 && errno == EINTR) {
  }
  platform::ExitImmediately(128 + first);
}

}  // namespace

void BlockTerminationSignals() {
  const sigset_t set = TerminationSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void WatchTerminationSignals() {
  try {
    std::thread(Watch).detach();
  } catch (const std::system_error&) {
    // The signals stay blocked; SIGKILL still ends the application.
  }
}

}  // namespace kyv::app
