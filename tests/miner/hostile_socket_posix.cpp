/*
 * Carries out the socket calls with POSIX and Linux-style flags, handing plain file descriptors to
 * the caller, who must close them with CloseSocket. Failures come back as negative values, and a
 * listener that fails half-way is closed before returning. Sockets are created close-on-exec, so a
 * program started by the tests does not inherit them.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "hostile_socket.h"

namespace kyv::testing::hostile {
namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  return addr;
}

}  // namespace

const int kShortestBacklog = 0;

int ListenLoopback(int backlog, int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port 0 asks the system for a free one; getsockname then overwrites addr with the port chosen.
  sockaddr_in addr = Loopback(0);
  socklen_t len = sizeof addr;
  if (fd < 0) return -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(addr.sin_port);
  return fd;
}

int AcceptOne(int listener) { return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC); }

int PollSocket(int fd, bool forWriting, int ms) {
  pollfd p{fd, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
  return ::poll(&p, 1, ms);
}

long ReceiveSome(int fd, char* buf, size_t n) { return ::recv(fd, buf, n, 0); }

// Without MSG_NOSIGNAL, sending to a connection the client has closed would raise SIGPIPE and by
// default end the test program.
long SendSome(int fd, const char* bytes, size_t n) { return ::send(fd, bytes, n, MSG_NOSIGNAL); }

void ResetOnClose(int fd) {
  const linger abortAtClose{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortAtClose, sizeof abortAtClose);
}

void CloseSocket(int fd) { ::close(fd); }

int ConnectWithoutWaiting(int port, bool& connected) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  const sockaddr_in addr = Loopback(port);
  connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  int error = 0;
  socklen_t errorLen = sizeof error;
  // A connect in progress turns writable when it finishes, whether it worked or not, so SO_ERROR
  // must also be 0.
  if (!connected)
    connected = PollSocket(fd, true, 100) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorLen) == 0 &&
                error == 0;
  return fd;
}

}  // namespace kyv::testing::hostile
