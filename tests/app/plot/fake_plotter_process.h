// The fake plotter's process operations that differ between systems.
//
// UseBinaryOutput makes standard output and error pass bytes as they are
// (no line-end translation on Windows); LeaveHolder starts a copy of the program (given as argv0) with
// kHolderArgument and ms, which sleeps that long while holding the inherited
// standard output and error open, and returns at once; EndAsKilled ends the
// process as the system ends a killed one (SIGKILL on POSIX; on Windows
// TerminateProcess with the POSIX shell's status for it, 137). Called from
// the fake plotter's only thread; a failure ends the process with status 99.
#pragma once

#include <string>

namespace kyv::testing {

inline constexpr const char* kHolderArgument = "--hold-output-for";

void UseBinaryOutput();
void LeaveHolder(const char* argv0, const std::string& ms);
[[noreturn]] void EndAsKilled();

}  // namespace kyv::testing
