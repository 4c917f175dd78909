/*
 * Worker threads sleep until a task or shutdown arrives and run each task outside the lock, so
 * tasks can run in parallel and post further ones. Kept buffers have their own mutex, which keeps
 * buffer traffic from blocking the task queue.
 */
#include "kyv/miner/hash_pool.h"

namespace kyv::miner {

HashPool::HashPool(unsigned threads) {
  if (threads == 0) threads = 1;
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
}

HashPool::~HashPool() {
  {
    std::lock_guard lock(mu_);
    // Set under the lock so that a worker about to wait cannot miss the wake-up.
    stop_ = true;
  }
  cv_.notify_all();
  for (auto& t : threads_) t.join();
}

void HashPool::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mu_);
    tasks_.push_back(std::move(task));
  }
  cv_.notify_one();
}

AlignedBuffer HashPool::TakeBuffer(size_t bytes) {
  {
    std::lock_guard lock(buffers_mu_);
    for (auto it = buffers_.begin(); it != buffers_.end(); ++it) {
      if (it->first < bytes) continue;
      AlignedBuffer b = std::move(it->second);
      buffers_.erase(it);
      return b;
    }
  }
  return AllocateAligned(bytes);
}

void HashPool::GiveBuffer(AlignedBuffer buffer, size_t bytes) {
  if (!buffer) return;
  std::lock_guard lock(buffers_mu_);
  buffers_.emplace_back(bytes, std::move(buffer));
}

void HashPool::Run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mu_);
      cv_.wait(lock, [&] { return stop_ || !tasks_.empty(); });
      // The wait has ended, so an empty queue means stop_ is set; queued tasks are run first.
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

}  // namespace kyv::miner
