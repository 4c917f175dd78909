// The hashing threads and the read buffers, shared by every round of a
// miner run.
//
// Starting threads and mapping fresh buffers for each round costs more than
// a small round itself, so both live as long as the pool. Post() queues a
// task (any thread); the threads run tasks in order of posting. TakeBuffer()
// hands out a kept buffer of at least the size asked for, or a new one (null
// when memory runs out); GiveBuffer() keeps it for the next round, so the
// pool holds at most what the largest round needed. The destructor finishes
// the queued tasks and joins. Tasks must not throw.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "kyv/miner/plot_reader.h"

namespace kyv::miner {

class HashPool {
 public:
  explicit HashPool(unsigned threads);
  ~HashPool();
  HashPool(const HashPool&) = delete;
  HashPool& operator=(const HashPool&) = delete;

  void Post(std::function<void()> task);
  AlignedBuffer TakeBuffer(size_t bytes);
  void GiveBuffer(AlignedBuffer buffer, size_t bytes);
  unsigned threads() const { return static_cast<unsigned>(threads_.size()); }

 private:
  void Run();

  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
  std::mutex buffers_mu_;
  std::vector<std::pair<size_t, AlignedBuffer>> buffers_;
};

}  // namespace kyv::miner
