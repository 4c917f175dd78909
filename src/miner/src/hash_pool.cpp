#include "kyv/miner/hash_pool.h"

#include "kyv/settings/keys.h"

namespace kyv::miner {

namespace {

// Idle hashing threads (by default as many as a drive has reads in flight)
// keep looking for work through a round, spinning briefly and then checking
// every tenth of a millisecond: a busy drive delivers a buffer every fraction
// of a millisecond, and its readers then never have to wake a hashing thread.
// 50 ms without work and they sleep until woken.
TaskThreads::Config HashingConfig(const HashPool::Options& o) {
  using std::chrono::microseconds;
  return TaskThreads::Config{true, o.hashNice, o.pollers, microseconds(50), microseconds(100), microseconds(50000)};
}

}  // namespace

unsigned HashingThreadCount(int64_t requested, unsigned processors, std::string& warning) {
  const unsigned cpus = processors > 0 ? processors : 1;
  if (requested <= 0) return cpus;
  const uint64_t most = uint64_t{kMaxHashingThreadsPerProcessor} * cpus;
  if (static_cast<uint64_t>(requested) <= most) return static_cast<unsigned>(requested);
  warning = std::string(settings::KeyName(settings::Key::kCpuWorkerTaskCount)) + " " + std::to_string(requested) + " is more than " +
            std::to_string(kMaxHashingThreadsPerProcessor) + " per processor; using " + std::to_string(most) +
            " hashing threads";
  return static_cast<unsigned>(most);
}

HashPool::HashPool(unsigned threads, Options options)
    : hashing_(threads == 0 ? 1 : threads, HashingConfig(options)) {}

HashPool::Buffer HashPool::TakeBuffer(size_t bytes) {
  {
    std::lock_guard lock(buffersMu_);
    auto best = buffers_.end();
    for (auto it = buffers_.begin(); it != buffers_.end(); ++it)
      if (it->capacity >= bytes && (best == buffers_.end() || it->capacity < best->capacity)) best = it;
    if (best != buffers_.end()) {
      Buffer b = std::move(*best);
      buffers_.erase(best);
      return b;
    }
  }
  AlignedBuffer data = AllocateAligned(bytes);
  const size_t capacity = data ? bytes : 0;
  return Buffer{std::move(data), capacity};
}

void HashPool::GiveBuffer(Buffer buffer) {
  if (!buffer.data) return;
  std::lock_guard lock(buffersMu_);
  buffers_.push_back(std::move(buffer));
}

}  // namespace kyv::miner
