// POSIX pipes. The read end is non-blocking and every Read waits in poll() on
// it together with a wake pipe: Interrupt writes one byte into the wake pipe,
// which is never drained, so every present and later poll() returns at once.
// With a non-blocking read end, a reader that loses the race for data to
// another reader goes back to poll() instead of blocking in read().
#include "kyv/platform/pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "kyv/platform/posix_text.h"
#include "pipe_system.h"

namespace kyv::platform {

void detail::CloseNative(NativeHandle& handle) {
  if (handle != kInvalidHandle) {
    ::close(static_cast<int>(handle));
    handle = kInvalidHandle;
  }
}

namespace {

Error InterruptedFailure() { return Fail("read from a closed pipe", ErrnoCode(ECANCELED)); }

}  // namespace

Result<size_t> ReadEnd::Read(char* buf, size_t n) {
  if (n == 0) return Fail("read of zero bytes from a pipe", ErrnoCode(EINVAL));
  const int fd = static_cast<int>(handle_);
  for (;;) {
    if (interrupted_.load(std::memory_order_acquire)) return InterruptedFailure();
    pollfd fds[2] = {{fd, POLLIN, 0}, {static_cast<int>(wakeRead_), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return posix::Failure("poll on pipe");
    }
    if (fds[1].revents != 0 || interrupted_.load(std::memory_order_acquire)) return InterruptedFailure();
    if (fds[0].revents == 0) continue;
    const ssize_t got = ::read(fd, buf, n);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
    return posix::Failure("read from pipe");
  }
}

void ReadEnd::Interrupt() {
  if (interrupted_.exchange(true, std::memory_order_acq_rel)) return;
  const char byte = 1;
  // The wake pipe is empty before the first Interrupt, so this write cannot
  // block or fail for a full pipe.
  while (::write(static_cast<int>(wakeWrite_), &byte, 1) < 0 && errno == EINTR) {
  }
}

bool ReadEnd::Interrupted() const { return interrupted_.load(std::memory_order_acquire); }

Result<Pipe> Pipe::Create() {
  int data[2];
  if (::pipe2(data, O_CLOEXEC) != 0) return posix::Failure("create pipe");
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(data[0]);
    ::close(data[1]);
    return posix::Failure("create pipe", error);
  }
  // Only the parent's read end is non-blocking; the child's write end is not.
  const int flags = ::fcntl(data[0], F_GETFL);
  if (flags < 0 || ::fcntl(data[0], F_SETFL, flags | O_NONBLOCK) != 0) {
    const int error = errno;
    for (int fd : {data[0], data[1], wake[0], wake[1]}) ::close(fd);
    return posix::Failure("create pipe", error);
  }
  std::shared_ptr<ReadEnd> readEnd(new ReadEnd(data[0], wake[0], wake[1]));
  return Pipe(std::move(readEnd), data[1]);
}

Status Pipe::Write(std::string_view bytes) {
  if (write_ == kInvalidHandle) return Fail("write to a pipe whose write end is closed", ErrnoCode(EBADF));
  while (!bytes.empty()) {
    const ssize_t put = ::write(static_cast<int>(write_), bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return posix::Failure("write to pipe");
    }
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return Ok();
}

}  // namespace kyv::platform
