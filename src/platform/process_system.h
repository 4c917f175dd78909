// The system calls behind Process, made by process_posix.cpp or
// process_win32.cpp; process.cpp holds what is the same everywhere (the
// start checks, the one system wait that several threads share, and the
// rule that a kill reaches only a child whose exit has not been seen).
//
// Internal to kyv_platform. Process calls these with its lock held where its
// protocol needs it (ReleaseExited, KillChild, ForgetChild); AwaitExit runs
// without the lock, in one thread at a time. Failures carry the system's
// text and code.
#pragma once

#include <cstdint>

#include "kyv/platform/native_handle.h"
#include "kyv/platform/process.h"
#include "kyv/result.h"

namespace kyv::platform::detail {

// A started child: its id and, on Windows, its process handle.
struct Child {
  int64_t pid = -1;
  NativeHandle handle = kInvalidHandle;
};

// The system's codes for the faults that process.cpp finds itself.
struct ProcessCodes {
  ErrorCode badHandle;      // a pipe without its write end
  ErrorCode badParameter;   // a zero byte in the program path or an argument
  ErrorCode alreadyExited;  // a kill after the exit has been seen
};
extern const ProcessCodes kProcessCodes;
inline constexpr const char* kAlreadyExitedText = "process has already exited";

// Starts the program with standard input from the null device and standard
// output and error into the given write ends. Leaves the write ends open.
Result<Child> SpawnChild(const Process::StartOptions& options, NativeHandle out, NativeHandle err);

// Blocks until the child has exited and gives its exit code (128 + the
// signal number for a signal), leaving the child unreleased, so that its id
// cannot be reused while Kill may still be called.
Result<int> AwaitExit(const Child& child);

// Lets the system forget a child whose exit AwaitExit has given (POSIX: reaps
// it; Windows: nothing, the handle is closed by ForgetChild).
void ReleaseExited(const Child& child);

// Ends the child at once with kKilledExitCode; its exit has not been seen.
Status KillChild(const Child& child);

// The Process is being destroyed; finished tells whether a wait returned.
// A child that still runs is left running.
void ForgetChild(const Child& child, bool finished);

}  // namespace kyv::platform::detail
