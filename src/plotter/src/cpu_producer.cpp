// Processor nonce producer: worker threads share a counter of lane groups.
#include "kyv/plotter/cpu_producer.h"

#include <string>
#include <system_error>
#include <thread>

#include "kyv/poc/simd.h"

namespace kyv::plotter {

CpuNonceProducer::CpuNonceProducer(int threads) {
  for (int i = 0; i < threads; ++i) workspaces_.push_back(std::make_unique<poc::NonceWorkspace>());
}

uint64_t CpuNonceProducer::WorkingBytes() const {
  return workspaces_.size() * poc::NonceWorkspace::ScratchBytes();
}

// A whole group for every thread: batches of this size give each thread the
// same number of groups, so none idles at the end of a batch.
size_t CpuNonceProducer::BatchMultiple() const {
  return poc::NonceWorkspace::GroupLanes() * workspaces_.size();
}

Status CpuNonceProducer::Produce(uint64_t account, uint64_t start, size_t count, const BatchBuffer& batch,
                                 std::atomic<uint64_t>& done) {
  const size_t group = poc::NonceWorkspace::GroupLanes();
  std::atomic<size_t> next{0};
  auto work = [&](poc::NonceWorkspace& ws) {
    for (size_t j = next.fetch_add(group); j < count; j = next.fetch_add(group)) {
      const size_t n = count - j < group ? count - j : group;
      ws.Generate(account, start + j, n, batch.data + j * poc::kScoopSize, poc::ScoopMajor(batch.stride));
      done.fetch_add(n, std::memory_order_relaxed);
    }
  };
  std::vector<std::thread> threads;
  Status status = Ok();
  try {
    for (size_t t = 1; t < workspaces_.size(); ++t) threads.emplace_back(work, std::ref(*workspaces_[t]));
  } catch (const std::system_error& e) {
    status = Fail(std::string("cannot start hashing threads: ") + e.what());
    next.store(count);  // the threads already running stop at their next group
  }
  if (status.ok()) work(*workspaces_[0]);
  for (auto& th : threads) th.join();
  return status;
}

}  // namespace kyv::plotter
