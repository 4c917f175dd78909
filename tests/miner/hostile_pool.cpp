// The hostile pool's logic, the same on every system; the socket calls are
// in hostile_socket_<system>.cpp.
#include "hostile_pool.h"

#include <algorithm>

#include "hostile_socket.h"

namespace kyv::testing {
namespace {

constexpr int kSliceMs = 20;  // how often every wait looks at the stop flag

// The target of a request's head ("GET /burst?requestType=x HTTP/1.1") and
// the requestType named in it ("" when there is none).
std::string RequestTarget(const std::string& head) {
  // Both spaces are needed: in the example sp1 is 3 and sp2 is 24, so the 20 characters from index
  // 4 are taken, the whole path and query.
  const auto sp1 = head.find(' ');
  const auto sp2 = head.find(' ', sp1 + 1);
  return head.substr(sp1 + 1, sp2 - sp1 - 1);
}
std::string RequestTypeOf(const std::string& target) {
  const auto at = target.find("requestType=");
  // The 12 is the length of "requestType=". In "/burst?requestType=x&a=1" at is 7 and the '&' is
  // at 20, which leaves 20 - 7 - 12 = 1 character. Without an '&' the npos makes the length huge,
  // and substr cuts it at the end of the target.
  return at == std::string::npos ? std::string() : target.substr(at + 12, target.find('&', at) - at - 12);
}

}  // namespace

Answer Whole(int status, std::string_view body) {
  // The body travels in head and pieces stays 0, so Serve needs one Send for the answer and, as
  // close is false, keeps the connection for another request.
  Answer a;
  a.head = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
  return a;
}

HostilePool::HostilePool(Script script) : script_(std::move(script)) {
  listener_ = hostile::ListenLoopback(16, port_);
  if (listener_ < 0) return;  // port_ stays 0: every request fails, and the test with it
  acceptor_ = std::thread([this] { Accept(); });
}

HostilePool::~HostilePool() {
  // The flag must be set before the joins, or the threads' loops would not end. The acceptor is
  // joined first because it alone adds to connections_; after that the list can be walked without
  // mu_, which a Serve still running may need.
  stop_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  for (auto& t : connections_) t.join();
  if (listener_ >= 0) hostile::CloseSocket(listener_);
}

std::vector<std::string> HostilePool::Targets() {
  std::lock_guard lock(mu_);
  return targets_;
}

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
    if (hostile::PollSocket(listener_, false, kSliceMs) <= 0) continue;
    const int fd = hostile::AcceptOne(listener_);
    if (fd < 0) continue;
    std::lock_guard lock(mu_);
    // The lambda closes fd however Serve returns, so Serve itself never does.
    connections_.emplace_back([this, fd] {
      Serve(fd);
      hostile::CloseSocket(fd);
    });
  }
}

bool HostilePool::Send(int fd, std::string_view bytes, std::chrono::milliseconds pace) {
  const size_t step = pace.count() > 0 ? 1 : bytes.size();
  size_t done = 0;
  while (done < bytes.size()) {
    if (pace.count() > 0 && !Wait(pace)) return false;
    size_t want = std::min(step, bytes.size() - done);
    // SendSome may take fewer bytes than it is offered: if it takes 600 of 1000, done becomes 600
    // and the next call offers the other 400.
    while (want > 0) {
      if (stop_) return false;
      if (hostile::PollSocket(fd, true, kSliceMs) <= 0) continue;
      const long n = hostile::SendSome(fd, bytes.data() + done, want);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
      want -= static_cast<size_t>(n);
      sent_ += static_cast<uint64_t>(n);
    }
  }
  return true;
}

void HostilePool::Serve(int fd) {
  // Kept across requests, since one read may bring the end of one head and the start of the next.
  std::string in;
  while (!stop_) {
    // One request head; the client's requests have empty bodies.
    size_t end;
    while ((end = in.find("\r\n\r\n")) == std::string::npos) {
      if (stop_) return;
      if (hostile::PollSocket(fd, false, kSliceMs) <= 0) continue;
      char buf[4096];
      const long n = hostile::ReceiveSome(fd, buf, sizeof buf);
      if (n <= 0) return;
      in.append(buf, static_cast<size_t>(n));
    }
    const std::string head = in.substr(0, end);
    in.erase(0, end + 4);
    const std::string target = RequestTarget(head);
    const std::string type = RequestTypeOf(target);
    {
      // Recorded before the script runs, so requests that get no answer are listed too. The lock
      // ends with this block, so a slow script does not hold up Targets().
      std::lock_guard lock(mu_);
      targets_.push_back(target);
    }
    const Answer a = script_(type, target);
    switch (a.mode) {
      case Answer::Mode::kStall:
        while (Wait(std::chrono::milliseconds(kSliceMs))) {
        }
        return;
      case Answer::Mode::kReset:
        // This takes effect only when Accept's lambda closes fd after the return.
        hostile::ResetOnClose(fd);
        return;
      case Answer::Mode::kClose:
        return;
      case Answer::Mode::kSend:
        break;
    }
    if (!Send(fd, a.head, a.pace)) return;
    for (uint64_t i = 0; a.endless || i < a.pieces; ++i)
      if (!Send(fd, a.piece, a.pace)) return;
    if (a.close) return;
  }
}

FullListener::FullListener() {
  listener_ = hostile::ListenLoopback(hostile::kShortestBacklog, port_);
  if (listener_ < 0) return;
  // Fill the queue: connects that complete at once, until one does not.
  for (int i = 0; i < 8; ++i) {
    bool connected = false;
    const int fd = hostile::ConnectWithoutWaiting(port_, connected);
    if (fd < 0) break;
    // Kept even while it still hangs: it must hold its place in the queue until the destructor.
    queued_.push_back(fd);
    if (!connected) break;  // this one hangs: the queue is full
  }
}

FullListener::~FullListener() {
  for (int fd : queued_) hostile::CloseSocket(fd);
  if (listener_ >= 0) hostile::CloseSocket(listener_);
}

}  // namespace kyv::testing
