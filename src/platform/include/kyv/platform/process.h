// A child process started from a program path and an argument vector.
//
// `Start` runs the program directly (never through a shell) with standard
// input from the null device and standard output and error into the write ends
// of the given pipes (which may be the same Pipe); the working directory and
// the environment are inherited. After a successful start the parent's copies
// of the write ends are closed, so a reader of the pipe sees the end of the
// stream once the child (and whatever it started) has exited. A start failure
// (no such file, not executable, permission) is reported at once with the
// system's message, e.g. "<program>: No such file or directory", and so is a
// zero byte in the program path or an argument; the pipes are then left as
// they were.
//
// The Process is shared (shared_ptr) between the thread that waits and those
// that may kill. Every method may be called from any thread:
// - `Wait` blocks until the child has exited and gives its exit code (128 +
//   the signal number when a signal ended it). Several threads may wait; all
//   return the same result.
// - `Kill` ends the child at once (SIGKILL on POSIX, TerminateProcess on
//   Windows; that child only), and Wait then gives kKilledExitCode on both. It
//   never signals a process that has been reaped: once a Wait has seen the
//   exit, the handle is finished and Kill fails with "process has already
//   exited". On Windows the process handle stays open until the Process is
//   destroyed, so the process id is never reused under it.
// - `Finished` is true once a wait has returned.
// A Process destroyed while its child still runs leaves the child running.
// No child outlives this process, however it ends (a kill with SIGKILL, a
// crash): on Windows every child belongs to one job object of this process
// that ends it when this process ends; a child that cannot be put into the
// job is ended at once and its start fails. On Linux the child asks, before
// its program runs, for SIGKILL when its parent ends (PR_SET_PDEATHSIG); as
// the system sends that when the forking thread ends, every child is forked
// by one thread of this layer's own that lives as long as the process, and
// the thread that called Start may end before its child.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kyv/platform/pipe.h"
#include "kyv/result.h"

namespace kyv::platform {

// The exit code of a child ended by Kill: 128 + SIGKILL, also on Windows.
inline constexpr int kKilledExitCode = 128 + 9;

class Process {
 public:
  struct StartOptions {
    std::string program;            // path of the program file, used as is
    std::vector<std::string> args;  // arguments after the program name
    bool hideWindow = false;        // Windows: create the console hidden
  };

  static Result<std::shared_ptr<Process>> Start(const StartOptions& options, Pipe& out, Pipe& err);

  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  Result<int> Wait();
  Status Kill();
  bool Finished() const;
  int64_t Pid() const { return pid_; }

 private:
  explicit Process(int64_t pid, NativeHandle handle);

  const int64_t pid_;
  const NativeHandle handle_;  // Windows: the process handle; POSIX: unused

  mutable std::mutex mutex_;
  std::condition_variable finishedChanged_;
  bool waiting_ = false;   // one thread is in the system's wait
  bool finished_ = false;  // the exit has been seen; the child may be reaped
  Result<int> result_{Fail("process has not been waited for")};
};

}  // namespace kyv::platform
