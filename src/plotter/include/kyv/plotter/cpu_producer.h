// NonceProducer on the processor: `threads` hashing threads, each with its
// own poc::NonceWorkspace, take groups of SIMD lanes from the queued
// batches, oldest first. The threads are started by the first batch and
// stay for the producer's lifetime, so no thread waits at the end of a
// batch while the next one is queued: it goes on with the next batch's
// groups. Each thread writes its group's nonces straight into the batch in
// the file's scoop order.
//
// Owned by the caller; its methods are called from one thread at a time.
// Failing to start any hashing thread is reported by WaitOldest(); fewer
// threads than asked for only make it slower.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "kyv/plotter/nonce_producer.h"
#include "kyv/poc/nonce.h"

namespace kyv::plotter {

class CpuNonceProducer final : public NonceProducer {
 public:
  explicit CpuNonceProducer(int threads);
  ~CpuNonceProducer() override;
  uint64_t WorkingBytes() const override;
  size_t BatchMultiple() const override;
  Status Produce(uint64_t account, uint64_t start, size_t count, const BatchBuffer& batch,
                 std::atomic<uint64_t>& done) override;
  bool FillsAhead() const override { return true; }
  void Submit(const BatchJob& job) override;
  Status WaitOldest() override;
  void Abandon() override;

 private:
  struct Queued {
    BatchJob job;
    size_t next = 0;     // first nonce of the batch no thread has taken yet
    size_t pending = 0;  // groups taken or not, still unfinished
  };
  void Work(poc::NonceWorkspace& workspace);
  Status StartThreads();

  std::vector<std::unique_ptr<poc::NonceWorkspace>> workspaces_;
  std::vector<std::thread> threads_;
  Status started_ = Ok();
  std::mutex mutex_;
  std::condition_variable workReady_, batchDone_;
  std::deque<Queued> queue_;
  bool stopping_ = false;
};

}  // namespace kyv::plotter
