// Termination signals on Linux: SIGTERM, SIGHUP (the session ends) and
// SIGINT close the application as a click on its window's close box does:
// the main window's close handler ends the miner and every plotter, the
// event loop returns and the process ends with status 0. Settings are saved
// as the user changes them, so nothing is lost.
//
// BlockTerminationSignals runs first in main, before any thread exists: it
// blocks the three signals in the calling thread, so that every thread made
// later inherits the block and only the watcher takes them (children get an
// empty mask back, platform/process.h). WatchTerminationSignals runs on the
// UI thread once the main window exists and starts the watcher thread. At
// the first signal the watcher hands the close to the UI thread; when a
// second signal comes, or the application still runs kCloseGrace after the
// first (the UI thread is held by a modal box, say), it ends the process at
// once with 128 + the first signal's number, and the system ends the
// children with it. Nothing here fails visibly: without a watcher thread the
// signals stay blocked and pending, and a SIGKILL still ends everything.
#pragma once

#include <chrono>

namespace kyv::app {

inline constexpr std::chrono::seconds kCloseGrace{5};

void BlockTerminationSignals();
void WatchTerminationSignals();

}  // namespace kyv::app
