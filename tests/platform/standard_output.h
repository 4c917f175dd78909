// For the console tests: the process's standard output pointed at a handle
// for one scope, and whether a broken-pipe signal is waiting.
//
// Test helper; one thread at a time, with no other thread writing to
// standard output meanwhile.
#pragma once

#include "kyv/platform/native_handle.h"

namespace kyv::platform::testing {

class ScopedStandardOutput {
 public:
  explicit ScopedStandardOutput(NativeHandle handle);
  ~ScopedStandardOutput();
  ScopedStandardOutput(const ScopedStandardOutput&) = delete;
  ScopedStandardOutput& operator=(const ScopedStandardOutput&) = delete;

 private:
  NativeHandle saved_;
};

// POSIX: SIGPIPE is pending for this thread. Windows has no such signal: false.
bool BrokenPipeSignalPending();

}  // namespace kyv::platform::testing
