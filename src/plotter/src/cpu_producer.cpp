// Processor nonce producer: persistent hashing threads share the queue of
// batches, group by group.
#include "kyv/plotter/cpu_producer.h"

#include <string>
#include <system_error>

#include "kyv/poc/simd.h"

namespace kyv::plotter {

CpuNonceProducer::CpuNonceProducer(int threads) {
  for (int i = 0; i < threads; ++i) workspaces_.push_back(std::make_unique<poc::NonceWorkspace>());
}

CpuNonceProducer::~CpuNonceProducer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  workReady_.notify_all();
  for (auto& th : threads_) th.join();
}

uint64_t CpuNonceProducer::WorkingBytes() const {
  return workspaces_.size() * poc::NonceWorkspace::ScratchBytes();
}

// A whole group for every thread: batches of this size give each thread the
// same number of groups.
size_t CpuNonceProducer::BatchMultiple() const {
  return poc::NonceWorkspace::GroupLanes() * workspaces_.size();
}

Status CpuNonceProducer::Produce(uint64_t account, uint64_t start, size_t count, const BatchBuffer& batch,
                                 std::atomic<uint64_t>& done) {
  Submit(BatchJob{account, start, count, batch, &done});
  return WaitOldest();
}

Status CpuNonceProducer::StartThreads() {
  try {
    for (auto& ws : workspaces_) threads_.emplace_back(&CpuNonceProducer::Work, this, std::ref(*ws));
  } catch (const std::system_error& e) {
    // The threads already running do all the work.
    if (threads_.empty()) return Fail(std::string("cannot start hashing threads: ") + e.what());
  }
  return Ok();
}

void CpuNonceProducer::Submit(const BatchJob& job) {
  if (threads_.empty() && started_.ok()) started_ = StartThreads();
  const size_t group = poc::NonceWorkspace::GroupLanes();
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(Queued{job, 0, (job.count + group - 1) / group});
  }
  workReady_.notify_all();
}

Status CpuNonceProducer::WaitOldest() {
  std::unique_lock lock(mutex_);
  if (!started_.ok()) {
    queue_.pop_front();
    return started_;
  }
  batchDone_.wait(lock, [&] { return queue_.front().pending == 0; });
  queue_.pop_front();
  return Ok();
}

void CpuNonceProducer::Abandon() {
  const size_t group = poc::NonceWorkspace::GroupLanes();
  std::unique_lock lock(mutex_);
  // Groups nobody has taken are dropped; the ones being generated finish.
  for (Queued& q : queue_) {
    q.pending -= (q.job.count - q.next + group - 1) / group;
    q.next = q.job.count;
  }
  batchDone_.wait(lock, [&] {
    for (const Queued& q : queue_)
      if (q.pending != 0) return false;
    return true;
  });
  queue_.clear();
}

void CpuNonceProducer::Work(poc::NonceWorkspace& workspace) {
  const size_t group = poc::NonceWorkspace::GroupLanes();
  std::unique_lock lock(mutex_);
  for (;;) {
    // The oldest batch with a group nobody has taken yet.
    Queued* batch = nullptr;
    workReady_.wait(lock, [&] {
      for (Queued& q : queue_)
        if (q.next < q.job.count) {
          batch = &q;
          return true;
        }
      return stopping_;
    });
    if (batch == nullptr) return;
    const BatchJob job = batch->job;
    const size_t j = batch->next;
    const size_t n = job.count - j < group ? job.count - j : group;
    batch->next += n;
    lock.unlock();
    workspace.Generate(job.account, job.start + j, n, job.batch.data + j * poc::kScoopSize,
                       poc::ScoopMajor(job.batch.stride));
    job.done->fetch_add(n, std::memory_order_relaxed);
    lock.lock();
    // The queue only loses batches whose groups are all finished, so this
    // one is still there; deque elements do not move when others are added
    // or removed at the ends.
    if (--batch->pending == 0) batchDone_.notify_all();
  }
}

}  // namespace kyv::plotter
