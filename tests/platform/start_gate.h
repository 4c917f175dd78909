// Lets a number of threads pass together, to start racing calls at the same
// moment. A mutex and a condition variable rather than std::barrier, whose
// libstdc++ 12 build for mingw-w64 never releases its waiters.
#pragma once

#include <condition_variable>
#include <mutex>

namespace kyv::testing {

class StartGate {
 public:
  explicit StartGate(int count) : left_(count) {}

  void ArriveAndWait() {
    std::unique_lock lock(mutex_);
    if (--left_ <= 0) {
      open_.notify_all();
      return;
    }
    open_.wait(lock, [this] { return left_ <= 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable open_;
  int left_;
};

}  // namespace kyv::testing
