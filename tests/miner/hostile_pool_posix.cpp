/*
 * Serves scripted HTTP answers over POSIX loopback sockets, and builds a listener that leaves new
 * connects hanging. One thread accepts, and each connection gets its own thread, which reads a
 * request head, records its target, asks the script for an answer and plays it out. These threads
 * share the stop flag, the byte count and, under mu_, the lists of targets and connection threads.
 * Their socket waits are polls of at most 20 ms, after which stop_ is looked at again, so the
 * destructor can join them.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "hostile_pool.h"

namespace kyv::testing {
namespace {

constexpr int kSliceMs = 20;  // how often every wait looks at the stop flag

}  // namespace

Answer Whole(int status, std::string_view body) {
  Answer a;
  a.head = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
  return a;
}

HostilePool::HostilePool(Script script) : script_(std::move(script)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname below then puts the real one into addr,
  // in network byte order.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return;  // port_ stays 0: every request fails, and the test with it
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { Accept(); });
}

HostilePool::~HostilePool() {
  stop_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  for (auto& t : connections_) t.join();
  if (listener_ >= 0) ::close(listener_);
}

std::vector<std::string> HostilePool::Targets() {
  std::lock_guard lock(mu_);
  return targets_;
}

bool HostilePool::Wait(std::chrono::milliseconds ms) {
  const auto end = std::chrono::steady_clock::now() + ms;
  while (!stop_) {
    // Taken afresh from the fixed end, so late wake-ups do not add up: 50 ms is slept as about 20,
    // 20 and 10.
    const auto left = end - std::chrono::steady_clock::now();
    if (left <= std::chrono::milliseconds(0)) return true;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(kSliceMs)));
  }
  return false;
}

void HostilePool::Accept() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, kSliceMs) <= 0) continue;
    // The accepted socket does not take over close-on-exec from the listener, so it is asked for
    // again; it keeps the socket out of programs this process starts.
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mu_);
    connections_.emplace_back([this, fd] {
      Serve(fd);
      ::close(fd);
    });
  }
}

bool HostilePool::Send(int fd, std::string_view bytes, std::chrono::milliseconds pace) {
  // With a pace each byte is a step of its own, so 100 bytes at 5 ms take at least 500 ms. Without
  // one the outer loop runs once.
  const size_t step = pace.count() > 0 ? 1 : bytes.size();
  size_t done = 0;
  while (done < bytes.size()) {
    if (pace.count() > 0 && !Wait(pace)) return false;
    size_t want = std::min(step, bytes.size() - done);
    while (want > 0) {
      if (stop_) return false;
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, kSliceMs) <= 0) continue;
      // MSG_NOSIGNAL makes a send to a client that has gone return -1; otherwise SIGPIPE would by
      // default end the whole test process.
      const ssize_t n = ::send(fd, bytes.data() + done, want, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
      want -= static_cast<size_t>(n);
      sent_ += static_cast<uint64_t>(n);
    }
  }
  return true;
}

void HostilePool::Serve(int fd) {
  std::string in;
  while (!stop_) {
    // One request head; the client's requests have empty bodies.
    size_t end;
    while ((end = in.find("\r\n\r\n")) == std::string::npos) {
      if (stop_) return;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, kSliceMs) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      in.append(buf, static_cast<size_t>(n));
    }
    const std::string head = in.substr(0, end);
    in.erase(0, end + 4);
    const std::string target = RequestTarget(head);
    const std::string type = RequestTypeOf(target);
    {
      std::lock_guard lock(mu_);
      targets_.push_back(target);
    }
    const Answer a = script_(type, target);
    switch (a.mode) {
      case Answer::Mode::kStall:
        // Wait returns false only when stopping, so the unanswered connection stays open until the
        // destructor runs.
        while (Wait(std::chrono::milliseconds(kSliceMs))) {
        }
        return;
      case Answer::Mode::kReset: {
        // Linger switched on with a time of zero makes the close in Accept's lambda drop unsent
        // data and send a reset instead of the usual orderly end.
        const linger abortAtClose{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortAtClose, sizeof abortAtClose);
        return;
      }
      case Answer::Mode::kClose:
        return;
      case Answer::Mode::kSend:
        break;
    }
    if (!Send(fd, a.head, a.pace)) return;
    // With endless set, pieces does not count, and the loop ends when Send fails because the
    // client has gone or the pool is stopping.
    for (uint64_t i = 0; a.endless || i < a.pieces; ++i)
      if (!Send(fd, a.piece, a.pace)) return;
    if (a.close) return;
  }
}

FullListener::FullListener() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener_, 0) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return;
  port_ = ntohs(addr.sin_port);
  // Fill the queue: connects that complete at once, until one does not.
  for (int i = 0; i < 8; ++i) {
    // Non-blocking, or the connect that finds the queue full would hold up the constructor.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) break;
    queued_.push_back(fd);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) continue;
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t errorLen = sizeof error;
    // A poll that wakes does not prove a connection, since a failed connect wakes it too; only an
    // SO_ERROR of 0 does. A connect still pending after 100 ms counts as hanging.
    if (::poll(&p, 1, 100) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorLen) == 0 && error == 0)
      continue;
    break;  // this one hangs: the queue is full
  }
}

FullListener::~FullListener() {
  for (int fd : queued_) ::close(fd);
  if (listener_ >= 0) ::close(listener_);
}

}  // namespace kyv::testing
