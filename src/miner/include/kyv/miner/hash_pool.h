// The threads and read buffers shared by every round of a miner run.
//
// Starting threads and mapping fresh buffers for each round costs more than
// a small round itself, so all of them live as long as the pool:
// - hashing threads (the count given), which run at a lower priority than
//   the readers so that a drive never waits for a processor behind hashing;
// - reader threads, started on demand (EnsureReaders) and kept; a reader
//   task blocks in reads, so there is one thread per read kept in flight;
// - read buffers: TakeBuffer() hands out the smallest kept buffer of at
//   least the size asked for, or a new one (null data when memory runs out);
//   GiveBuffer() keeps it for the next round, so the pool holds at most what
//   the largest round needed.
// Every call may come from any thread; tasks run in order of posting on
// their set of threads. The destructor finishes the queued tasks and joins.
// Tasks must not throw.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "kyv/miner/plot_reader.h"
#include "kyv/miner/task_threads.h"

namespace kyv::miner {

class HashPool {
 public:
  struct Options {
    int hashNice = 10;    // nice steps the hashing threads add to their priority
    unsigned pollers = 4;  // idle hashing threads that keep looking for work
  };
  explicit HashPool(unsigned threads) : HashPool(threads, Options{}) {}
  HashPool(unsigned threads, Options options);
  ~HashPool() = default;
  HashPool(const HashPool&) = delete;
  HashPool& operator=(const HashPool&) = delete;

  void Post(std::function<void()> task) { hashing_.Post(std::move(task)); }
  void PostRead(std::function<void()> task) { readers_.Post(std::move(task)); }
  void PrimeHashing() { hashing_.Prime(); }
  void EnsureReaders(unsigned threads) { readers_.GrowTo(threads); }
  struct Buffer {
    AlignedBuffer data;
    size_t capacity = 0;
  };
  Buffer TakeBuffer(size_t bytes);
  void GiveBuffer(Buffer buffer);
  unsigned threads() const { return hashing_.threads(); }

 private:
  // Readers are declared last so that they are joined first: a reader task
  // may still post hashing work.
  TaskThreads hashing_;
  std::mutex buffersMu_;
  std::vector<Buffer> buffers_;
  TaskThreads readers_{0, TaskThreads::Config{}};
};

// The hashing threads for a requested count (the settings' thread count) on a
// machine with `processors` logical processors: 0 or less means one per
// processor; more than kMaxHashingThreadsPerProcessor per processor cannot
// help and may be more threads than the system gives, so it is cut to that,
// and `warning` says so (it is left alone otherwise).
inline constexpr unsigned kMaxHashingThreadsPerProcessor = 4;
unsigned HashingThreadCount(int64_t requested, unsigned processors, std::string& warning);

}  // namespace kyv::miner
