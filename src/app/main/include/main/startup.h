// Start-up: the application's whole run, from the generator's seed to the end
// of the event loop.
//
// RunApplication runs on the thread that becomes the UI thread. First it
// claims the working directory for this process (kyv/platform/
// instance_lock.h): when another application runs there already, it asks
// that one to bring its main window to the front and ends with status 0,
// having read, written and started nothing. Otherwise it seeds the
// process-wide generator, loads config.yaml from the working directory (the
// defaults are applied and saved when that fails for any reason), writes the
// carried tools into the tools folder, creates the main window (which starts
// the miner) and runs the event loop until the main window has closed. The
// process then ends at once with status 0, without tearing down the threads
// that still run (the miner supervisor). Nothing here is shown to the user.
#pragma once

namespace kyv::app {

// The settings load, step 3 and 4 of start-up: load config.yaml into the
// current settings, or apply the defaults and save them.
void LoadSettings();

[[noreturn]] void RunApplication(int argc, char** argv);

}  // namespace kyv::app
