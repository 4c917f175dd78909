// The programs the end-to-end driver starts: the test pool with its output on
// a pipe that the driver reads, and the application with its standard output
// and standard error in a file, so that a failed run can show what the
// application and its miner wrote.
//
// One thread owns a Program. Reads from the pipe are bounded in time (the
// pipe is polled, never read while empty); End closes the main window when
// given one, waits a bounded time and ends the process otherwise. A failure
// to start prints the system's error code and leaves ok false.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>

namespace kyv::e2e {

struct Program {
  PROCESS_INFORMATION info{};
  HANDLE output = nullptr;  // the read end of the pipe, when started with one
  bool ok = false;
};

// Starts program with args in folder (the driver's own when empty). With
// outputFile empty, its standard output and standard error go to a pipe;
// otherwise to that file, created anew.
Program Start(const std::string& program, const std::string& args, const std::string& folder,
              const std::string& outputFile);

// Reads the child's pipe until a whole line holds text and returns that line
// without its line end; empty when limit passes or the child ends first.
std::string LineWith(Program& child, const std::string& text, std::chrono::milliseconds limit);

// Closes window (when not null) and waits up to limit for the process to
// exit; ends it by force after that. True when it exited by itself.
bool End(Program& child, HWND window, std::chrono::milliseconds limit);

// The last lines of a text file (at most maxLines, from its last 64 KiB).
std::string TailOf(const std::string& path, int maxLines);

}  // namespace kyv::e2e
