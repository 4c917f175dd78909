/*
 * Carries out the same socket calls over Winsock, converting between SOCKET handles and the ints
 * callers keep. Sockets made here come from one helper that starts Winsock first, so callers need
 * no set-up of their own. INVALID_SOCKET becomes -1, and the caller closes what it receives with
 * CloseSocket.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "hostile_socket.h"

namespace kyv::testing::hostile {
namespace {

SOCKET S(int fd) { return static_cast<SOCKET>(fd); }

// Winsock for the life of the test program.
void StartWinsock() {
  // The static's initialiser runs once, even with several threads calling; the value itself is not
  // used.
  static const bool started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  (void)started;
}

sockaddr_in Loopback(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<u_short>(port));
  return addr;
}

int NewSocket() {
  StartWinsock();
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
  return s == INVALID_SOCKET ? -1 : static_cast<int>(s);
}

}  // namespace

const int kShortestBacklog = 1;

// On success port holds the number the system chose for port 0; on failure it is left untouched.
int ListenLoopback(int backlog, int& port) {
  const int fd = NewSocket();
  sockaddr_in addr = Loopback(0);
  int len = sizeof addr;
  if (fd < 0) return -1;
  if (::bind(S(fd), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(S(fd), backlog) != 0 ||
      ::getsockname(S(fd), reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::closesocket(S(fd));
    return -1;
  }
  port = ntohs(addr.sin_port);
  return fd;
}

int AcceptOne(int listener) {
  const SOCKET accepted = ::accept(S(listener), nullptr, nullptr);
  return accepted == INVALID_SOCKET ? -1 : static_cast<int>(accepted);
}

// A negative result is an error and 0 a time-out, so callers test for > 0.
int PollSocket(int fd, bool forWriting, int ms) {
  WSAPOLLFD p{S(fd), static_cast<short>(forWriting ? POLLWRNORM : POLLRDNORM), 0};
  return ::WSAPoll(&p, 1, ms);
}

long ReceiveSome(int fd, char* buf, size_t n) { return ::recv(S(fd), buf, static_cast<int>(n), 0); }

// Winsock takes an int length, so n must fit in one.
long SendSome(int fd, const char* bytes, size_t n) { return ::send(S(fd), bytes, static_cast<int>(n), 0); }

void ResetOnClose(int fd) {
  const linger abortAtClose{1, 0};
  ::setsockopt(S(fd), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortAtClose), sizeof abortAtClose);
}

void CloseSocket(int fd) { ::closesocket(S(fd)); }

int ConnectWithoutWaiting(int port, bool& connected) {
  const int fd = NewSocket();
  if (fd < 0) return -1;
  // Must be set before connect, which would otherwise block when the listener's queue is full.
  u_long nonblocking = 1;
  ::ioctlsocket(S(fd), FIONBIO, &nonblocking);
  const sockaddr_in addr = Loopback(port);
  connected = ::connect(S(fd), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  int error = 0;
  int errorLen = sizeof error;
  // Writable alone is not enough: SO_ERROR must read 0 for the connect to count as accepted.
  if (!connected)
    connected = PollSocket(fd, true, 100) == 1 &&
                ::getsockopt(S(fd), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &errorLen) == 0 &&
                error == 0;
  return fd;
}

}  // namespace kyv::testing::hostile
