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
// that still run (the miner supervisor). Only a settings file that failed to
// load is told to the user, by the main window (gui::SettingsNotice).
#pragma once

#include <string>

namespace kyv::app {

// The settings load, step 3 and 4 of start-up: load config.yaml into the
// current settings, or apply the defaults and save them. A file that exists
// but fails to load (bad YAML, wrong types, not text, too large, not a
// regular file) is first renamed aside (kyv/settings/set_aside.h: never over
// an older one); when that fails the defaults stay in memory and the file is
// left alone. Returns the message for the main window in the current
// language, saying where the old file went, or "" when there is nothing to
// say (a clean load, no file at all).
std::string LoadSettings();

// windowCreated, when given, runs on the UI thread once the main window
// exists, before the event loop starts.
[[noreturn]] void RunApplication(int argc, char** argv, void (*windowCreated)() = nullptr);

}  // namespace kyv::app
