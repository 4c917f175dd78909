#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "socket_watch.h"

namespace kyv::miner {

SocketWatch::SocketWatch() : thread_([this] { Run(); }) {}

SocketWatch::~SocketWatch() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  thread_.join();
  if (fd_ >= 0) ::close(fd_);
}

void SocketWatch::Adopt(int fd) {
  std::lock_guard lock(mu_);
  // The library holds one socket at a time: a new one means the last is gone.
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (armed_) ++adopted_;
  if (ended_ != Ended::kNo) ShutDownLocked();
}

bool SocketWatch::Arm(std::chrono::steady_clock::time_point deadline) {
  std::lock_guard lock(mu_);
  if (cancelled_) return false;
  armed_ = true;
  ended_ = Ended::kNo;
  adopted_ = 0;
  deadline_ = deadline;
  cv_.notify_all();
  return true;
}

SocketWatch::Ended SocketWatch::Disarm(int* adopted) {
  std::lock_guard lock(mu_);
  armed_ = false;
  if (adopted) *adopted = adopted_;
  const Ended ended = ended_;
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

void SocketWatch::ShutDownLocked() {
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RD);
}

void SocketWatch::Run() {
  std::unique_lock lock(mu_);
  while (!stop_) {
    if (!armed_ || ended_ != Ended::kNo) {
      cv_.wait(lock);
      continue;
    }
    if (cancelled_) {
      ended_ = Ended::kCancelled;
    } else if (std::chrono::steady_clock::now() >= deadline_) {
      ended_ = Ended::kDeadline;
    } else {
      cv_.wait_until(lock, deadline_);
      continue;
    }
    ShutDownLocked();
  }
}

}  // namespace kyv::miner
