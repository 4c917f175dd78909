/*
 * Redirects descriptor 1 with dup2, keeping a duplicate of the old one to restore, so nested
 * scopes must end in reverse order.
 */
#include <signal.h>
#include <unistd.h>

#include "standard_output.h"

namespace kyv::platform::testing {

ScopedStandardOutput::ScopedStandardOutput(NativeHandle handle) : saved_(::dup(STDOUT_FILENO)) {
  ::dup2(static_cast<int>(handle), STDOUT_FILENO);
}

ScopedStandardOutput::~ScopedStandardOutput() {
  ::dup2(static_cast<int>(saved_), STDOUT_FILENO);
  ::close(static_cast<int>(saved_));
}

// A signal stays pending only while it is blocked.
bool BrokenPipeSignalPending() {
  sigset_t pending;
  sigemptyset(&pending);
  return ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace kyv::platform::testing
