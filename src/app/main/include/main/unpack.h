// Writing the carried tools into the tools folder, "miner" under the home
// folder, where the miner runner and the plot job start them.
//
// unpack runs once at start-up on the main thread, before other threads
// exist. Every failure here is silent by design: a tool that cannot be written
// keeps whatever file was there, and start-up goes on.
#pragma once

#include <string>

namespace kyv::app {

// The permission bits of a written tool: the three tools are programs, and on
// POSIX a program file must be executable to be started.
inline constexpr unsigned kToolFileMode = 0755;
// The tools folder: the user must be able to enter it and write into it.
inline constexpr unsigned kToolsFolderMode = 0755;

// Creates the tools folder (one level) and writes scavenger.exe, then
// gpuPlotGenerator.exe, then XPlotter.exe into it, replacing what is there.
// On Windows each written tool stays held (kyv/platform/held_file.h) until
// the application ends: no other program can change it before it is started.
void unpack();

// Writes the tool store's file name into folder (joined and cleaned with "/");
// nothing is written when the store cannot give the file.
void saveFile(const std::string& folder, const std::string& name);

}  // namespace kyv::app
