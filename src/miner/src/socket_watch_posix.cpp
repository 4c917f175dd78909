/*
 * Runs the watch as one thread that sleeps on cv_ until an exchange is armed, then alternates
 * short waits with tests for cancel, deadline and byte count, in that order. The verdict goes into
 * ended_, which Adopt consults for late sockets and Disarm returns and clears. The fields are
 * shared under mu_.
 */
#include <fcntl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "socket_watch.h"

namespace kyv::miner {
namespace {

// How often the bytes received are looked at during an exchange.
constexpr std::chrono::milliseconds kCountEvery{5};

}  // namespace

SocketWatch::SocketWatch() : thread_([this] { Run(); }) {}

SocketWatch::~SocketWatch() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  thread_.join();
  // Closed only after the join, because Run uses fd_ until it returns.
  if (fd_ >= 0) ::close(fd_);
}

void SocketWatch::Adopt(int fd) {
  std::lock_guard lock(mu_);
  // The library holds one socket at a time: a new one means the last is gone.
  if (fd_ >= 0) ::close(fd_);
  // If duplication fails, fd_ is -1: the byte count then reads 0 and a shutdown does nothing.
  fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  baseBytes_ = 0;
  if (armed_) ++adopted_;
  if (ended_ != Ended::kNo) ShutDownLocked();
}

bool SocketWatch::Arm(std::chrono::steady_clock::time_point deadline, uint64_t maxBytes) {
  std::lock_guard lock(mu_);
  if (cancelled_) return false;
  armed_ = true;
  ended_ = Ended::kNo;
  adopted_ = 0;
  deadline_ = deadline;
  maxBytes_ = maxBytes;
  // With 5000 bytes already counted and a limit of 1000, the exchange ends once the total passes
  // 6000.
  baseBytes_ = ReceivedLocked();  // a kept-alive socket has counted earlier answers
  cv_.notify_all();
  return true;
}

SocketWatch::Ended SocketWatch::Disarm(int* adopted) {
  std::lock_guard lock(mu_);
  armed_ = false;
  if (adopted) *adopted = adopted_;
  const Ended ended = ended_;
  // Cleared so that a socket adopted between exchanges is not shut down for an old verdict.
  ended_ = Ended::kNo;
  return ended;
}

void SocketWatch::Cancel() {
  std::lock_guard lock(mu_);
  cancelled_ = true;
  cv_.notify_all();
}

void SocketWatch::Resume() {
  std::lock_guard lock(mu_);
  cancelled_ = false;
}

uint64_t SocketWatch::ReceivedLocked() const {
  if (fd_ < 0) return 0;
  tcp_info info{};
  socklen_t len = sizeof info;
  if (::getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &len) != 0) return 0;
  // A kernel may fill in a shorter structure; without this field the count is reported as 0.
  if (len < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received) return 0;
  return info.tcpi_bytes_received;
}

void SocketWatch::ShutDownLocked() {
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RD);
}

void SocketWatch::Run() {
  std::unique_lock lock(mu_);
  while (!stop_) {
    // A verdict also parks the thread here until the next Arm, so each exchange is shut down once
    // by this loop.
    if (!armed_ || ended_ != Ended::kNo) {
      cv_.wait(lock);
      continue;
    }
    const auto now = std::chrono::steady_clock::now();
    const uint64_t received = ReceivedLocked();
    if (cancelled_) {
      ended_ = Ended::kCancelled;
    } else if (now >= deadline_) {
      ended_ = Ended::kDeadline;
    } else if (received > baseBytes_ && received - baseBytes_ > maxBytes_) {
      ended_ = Ended::kTooLarge;
    } else {
      cv_.wait_until(lock, std::min(deadline_, now + kCountEvery));
      continue;
    }
    ShutDownLocked();
  }
}

}  // namespace kyv::miner
