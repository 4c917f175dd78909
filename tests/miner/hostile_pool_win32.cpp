// The hostile pool over Winsock. Socket handles are kept in the header's int
// fields: Winsock hands out small handle values.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "hostile_pool.h"

namespace kyv::testing {
namespace {

constexpr int kSliceMs = 20;  // how often every wait looks at the stop flag

SOCKET S(int fd) { return static_cast<SOCKET>(fd); }

// Winsock for the life of the test program.
struct Winsock {
  // The result of WSAStartup is not looked at here; a failed start shows up as INVALID_SOCKET from
  // the first socket call.
  Winsock() {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
  }
};

// The function-local static runs WSAStartup on the first call only, even when two threads arrive
// together. Both constructors call this before they make a socket.
void StartWinsock() { static Winsock winsock; }

// Gives a positive count when the socket is ready, 0 when ms run out and a negative value on
// error. Callers treat the last two alike and go round again, which brings them back to the stop
// flag.
int Poll(int fd, short events, int ms) {
  WSAPOLLFD p{S(fd), events, 0};
  return ::WSAPoll(&p, 1, ms);
}

}  // namespace

Answer Whole(int status, std::string_view body) {
  Answer a;
  // The body travels inside head, so piece and pieces keep their defaults. Content-Length counts
  // bytes: {"result":"success"} gives 20.
  a.head = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
  return a;
}

// Port 0 lets the system choose a free port, and getsockname reads it back. The acceptor thread
// starts last, when listener_ and port_ already hold their final values.
HostilePool::HostilePool(Script script) : script_(std::move(script)) {
  StartWinsock();
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
  listener_ = s == INVALID_SOCKET ? -1 : static_cast<int>(s);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  int len = sizeof addr;
  if (listener_ < 0 || ::bind(S(listener_), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(S(listener_), 16) != 0 || ::getsockname(S(listener_), reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return;  // port_ stays 0: every request fails, and the test with it
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { Accept(); });
}

// The order matters. Setting stop_ ends the polling loops, joining the acceptor first means
// nothing can add to connections_ while it is walked without the lock, and the listener closes
// once no thread polls it.
HostilePool::~HostilePool() {
  stop_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  for (auto& t : connections_) t.join();
  if (listener_ >= 0) ::closesocket(S(listener_));
}

std::vector<std::string> HostilePool::Targets() {
  std::lock_guard lock(mu_);
  return targets_;
}

// True when the full time has passed, false when the pool is stopping. A wait of 50 ms sleeps in
// slices of about 20, 20 and 10 ms, so the destructor is held up by roughly one slice, not by the
// whole wait.
bool HostilePool::Wait(std::chrono::milliseconds ms) {
  const auto end = std::chrono::steady_clock::now() + ms;
  while (!stop_) {
    const auto left = end - std::chrono::steady_clock::now();
    if (left <= std::chrono::milliseconds(0)) return true;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(kSliceMs)));
  }
  return false;
}

void HostilePool::Accept() {
  while (!stop_) {
    if (Poll(listener_, POLLRDNORM, kSliceMs) <= 0) continue;
    const SOCKET accepted = ::accept(S(listener_), nullptr, nullptr);
    if (accepted == INVALID_SOCKET) continue;
    const int fd = static_cast<int>(accepted);
    // Holds off other users of mu_ while the vector grows. The new thread takes the same lock in
    // Serve, but only after it has read a request.
    std::lock_guard lock(mu_);
    connections_.emplace_back([this, fd] {
      Serve(fd);
      ::closesocket(S(fd));
    });
  }
}

// With a pace, each byte is sent after its own pause: 1000 bytes at 20 ms take at least 20 s.
// Without one, the whole text is offered at once. False means the pool is stopping or the
// connection is gone.
bool HostilePool::Send(int fd, std::string_view bytes, std::chrono::milliseconds pace) {
  const size_t step = pace.count() > 0 ? 1 : bytes.size();
  size_t done = 0;
  while (done < bytes.size()) {
    if (pace.count() > 0 && !Wait(pace)) return false;
    size_t want = std::min(step, bytes.size() - done);
    // send may take fewer bytes than offered, so done moves on and want shrinks until this step is
    // through. A peer that stops reading leaves the socket unwritable, and the poll keeps that
    // from blocking the thread past stop_.
    while (want > 0) {
      if (stop_) return false;
      if (Poll(fd, POLLWRNORM, kSliceMs) <= 0) continue;
      const int n = ::send(S(fd), bytes.data() + done, static_cast<int>(want), 0);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
      want -= static_cast<size_t>(n);
      sent_ += static_cast<uint64_t>(n);
    }
  }
  return true;
}

// Answers requests on one connection until the script's answer, the client or the stop flag ends
// it. Returning is what closes the socket, since the thread's lambda calls closesocket right
// after.
void HostilePool::Serve(int fd) {
  std::string in;
  while (!stop_) {
    // One request head; the client's requests have empty bodies.
    size_t end;
    // The search comes before the read because in may already hold the next request, left over
    // from the previous recv.
    while ((end = in.find("\r\n\r\n")) == std::string::npos) {
      if (stop_) return;
      if (Poll(fd, POLLRDNORM, kSliceMs) <= 0) continue;
      char buf[4096];
      const int n = ::recv(S(fd), buf, sizeof buf, 0);
      if (n <= 0) return;
      in.append(buf, static_cast<size_t>(n));
    }
    const std::string head = in.substr(0, end);
    in.erase(0, end + 4);
    const std::string target = RequestTarget(head);
    const std::string type = RequestTypeOf(target);
    {
      // The target is recorded before the script runs, so a test can see a request that is then
      // left unanswered. The lock is released first, so a script does not hold up Targets() or
      // other connections.
      std::lock_guard lock(mu_);
      targets_.push_back(target);
    }
    const Answer a = script_(type, target);
    switch (a.mode) {
      case Answer::Mode::kStall:
        // Keeps the connection open and silent until the pool stops.
        while (Wait(std::chrono::milliseconds(kSliceMs))) {
        }
        return;
      case Answer::Mode::kReset: {
        // Lingering with a zero time-out makes closesocket drop the connection with a reset
        // instead of an orderly end.
        const linger abortAtClose{1, 0};
        ::setsockopt(S(fd), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortAtClose),
                     sizeof abortAtClose);
        return;
      }
      case Answer::Mode::kClose:
        return;
      case Answer::Mode::kSend:
        break;
    }
    if (!Send(fd, a.head, a.pace)) return;
    // With endless set, pieces is ignored and only a failed Send, from a stop or a closed
    // connection, ends the loop.
    for (uint64_t i = 0; a.endless || i < a.pieces; ++i)
      if (!Send(fd, a.piece, a.pace)) return;
    if (a.close) return;
  }
}

// Leaves a listener whose queue is full because accept is not called on it, so a further connect
// hangs. On a setup failure port_ is left unset here and no connects are tried.
FullListener::FullListener() {
  StartWinsock();
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
  listener_ = s == INVALID_SOCKET ? -1 : static_cast<int>(s);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int len = sizeof addr;
  if (listener_ < 0 || ::bind(S(listener_), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(S(listener_), 1) != 0 || ::getsockname(S(listener_), reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return;
  port_ = ntohs(addr.sin_port);
  // Fill the queue: connects that complete at once, until one does not.
  for (int i = 0; i < 8; ++i) {
    const SOCKET fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd == INVALID_SOCKET) break;
    u_long nonblocking = 1;
    ::ioctlsocket(fd, FIONBIO, &nonblocking);
    // Stored before the outcome is known: the destructor has to close the hanging socket too, and
    // the queued ones must stay open to keep their places.
    queued_.push_back(static_cast<int>(fd));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) continue;
    int error = 0;
    int errorLen = sizeof error;
    // A non-blocking connect normally reports failure at once while still in progress. Writable
    // within 100 ms with SO_ERROR 0 means it did complete.
    if (Poll(static_cast<int>(fd), POLLWRNORM, 100) == 1 &&
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &errorLen) == 0 && error == 0)
      continue;
    break;  // this one hangs: the queue is full
  }
}

FullListener::~FullListener() {
  for (int fd : queued_) ::closesocket(S(fd));
  if (listener_ >= 0) ::closesocket(S(listener_));
}

}  // namespace kyv::testing
