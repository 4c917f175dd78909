/*
 * Ends or forks the calling process directly; POSIX output needs no mode change.
 */
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "fake_plotter_process.h"

namespace kyv::testing {

void UseBinaryOutput() {}

void LeaveHolder(const char* argv0, const std::string& ms) {
  const pid_t child = ::fork();
  if (child < 0) std::_Exit(99);
  if (child > 0) return;
  ::execl(argv0, argv0, kHolderArgument, ms.c_str(), static_cast<char*>(nullptr));
  // Reached when execl fails; _Exit skips flushing stdio buffers copied from the parent.
  std::_Exit(99);
}

void EndAsKilled() {
  ::kill(::getpid(), SIGKILL);
  std::_Exit(99);
}

}  // namespace kyv::testing
