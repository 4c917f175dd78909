// Standard output through write(2) under one lock. A write to a pipe whose
// reader has gone raises SIGPIPE, which would end the process: it is blocked
// in this thread for the write and a pending one is consumed before the mask
// is restored, so the failure is only an ignored EPIPE. A terminal takes the
// UTF-8 bytes as they are.
#include "kyv/platform/console.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <mutex>

namespace kyv::platform {
namespace {

std::mutex& OutputMutex() {
  static std::mutex mutex;
  return mutex;
}

void WriteAll(std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(STDOUT_FILENO, text.data(), text.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text.remove_prefix(static_cast<size_t>(put));
  }
}

}  // namespace

void WriteText(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

void WriteStandardOutput(std::string_view text) {
  if (text.empty()) return;
  std::lock_guard lock(OutputMutex());
  const int savedErrno = errno;
  sigset_t pipeOnly;
  sigset_t old;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  sigset_t pending;
  sigemptyset(&pending);
  // A SIGPIPE already pending before the write is someone else's: leave it.
  const bool blocked = ::pthread_sigmask(SIG_BLOCK, &pipeOnly, &old) == 0;
  const bool wasPending = blocked && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  WriteAll(text);
  if (blocked) {
    if (!wasPending && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
      const timespec zero{0, 0};
      while (::sigtimedwait(&pipeOnly, nullptr, &zero) < 0 && errno == EINTR) {
      }
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  errno = savedErrno;
}

}  // namespace kyv::platform
