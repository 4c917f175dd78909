/*
 * Runs posted tasks in queue order on a set of threads that can grow. After its last task a thread
 * may poll posted_ for a while, up to config_.pollers of them at once; the rest sleep on cv_. Post
 * notifies a sleeper only when nobody polls, since pollers watch the counter themselves. mu_
 * guards the queue and the thread counts.
 */
#include "kyv/miner/task_threads.h"

#include <algorithm>

#include "kyv/miner/thread_priority.h"

namespace kyv::miner {

using Clock = std::chrono::steady_clock;

TaskThreads::TaskThreads(unsigned threads, Config config) : config_(config) { GrowTo(threads); }

// Tasks already queued still run, because Run tests the queue before stop_. The join happens
// without mu_, which the threads need to finish.
TaskThreads::~TaskThreads() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mu_);
    stop_ = true;
    threads.swap(threads_);
  }
  cv_.notify_all();
  for (auto& t : threads) t.join();
}

void TaskThreads::Post(std::function<void()> task) {
  bool wake = false;
  {
    std::lock_guard lock(mu_);
    tasks_.push_back(std::move(task));
    wake = pollers_ == 0 && sleeping_ > 0;
  }
  // Pollers are told only now, so that they never wait for this lock.
  posted_.fetch_add(1, std::memory_order_release);
  if (wake) cv_.notify_one();
}

void TaskThreads::Prime() {
  unsigned wake = 0;
  {
    std::lock_guard lock(mu_);
    // With 4 pollers configured, 1 polling and 2 asleep, min(3, 2) wakes 2.
    if (config_.pollers > pollers_) wake = std::min(config_.pollers - pollers_, sleeping_);
    // Lets that many sleepers pass their wait although the queue is empty.
    primed_ = wake;
  }
  for (unsigned i = 0; i < wake; ++i) cv_.notify_one();
}

void TaskThreads::GrowTo(unsigned threads) {
  std::lock_guard lock(mu_);
  while (threads_.size() < threads) threads_.emplace_back([this] { Run(); });
}

unsigned TaskThreads::threads() const {
  std::lock_guard lock(mu_);
  return static_cast<unsigned>(threads_.size());
}

bool TaskThreads::Spin() {
  const uint64_t seen = posted_.load(std::memory_order_acquire);
  const auto until = Clock::now() + config_.spin;
  for (unsigned i = 0;; ++i) {
    if (posted_.load(std::memory_order_acquire) != seen) return true;
    // Reads the clock on every 64th turn only, keeping the other turns to one atomic load.
    if (i % 64 == 63 && Clock::now() >= until) return false;
  }
}

void TaskThreads::Run() {
  if (config_.background) (void)LowerCurrentThreadPriority(config_.niceSteps);
  std::unique_lock lock(mu_);
  auto lastWork = Clock::now();
  for (;;) {
    if (!tasks_.empty()) {
      std::function<void()> task = std::move(tasks_.front());
      tasks_.pop_front();
      // More work queued: wake the next thread here rather than leave it to
      // the poster.
      const bool wake = tasks_.size() > pollers_ && sleeping_ > 0;
      lock.unlock();
      if (wake) cv_.notify_one();
      task();
      // Destroys the task's captures while mu_ is free, so their destructors may call Post.
      task = nullptr;
      lastWork = Clock::now();
      lock.lock();
      continue;
    }
    if (stop_) return;
    if (pollers_ < config_.pollers && Clock::now() - lastWork < config_.linger) {
      ++pollers_;
      lock.unlock();
      const bool seen = Spin();
      lock.lock();
      // Still counted as a poller here, so config_.poll bounds the nap.
      if (!seen && tasks_.empty() && !stop_) cv_.wait_for(lock, config_.poll);
      --pollers_;
      continue;
    }
    ++sleeping_;
    cv_.wait(lock, [&] { return stop_ || !tasks_.empty() || primed_ > 0; });
    --sleeping_;
    if (primed_ > 0) --primed_;
    lastWork = Clock::now();  // woken for work (or primed): poll for a while
  }
}

}  // namespace kyv::miner
