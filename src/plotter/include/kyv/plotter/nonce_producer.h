// The source of nonces for a plot job, and the batch layout it fills.
//
// RunPlot (run_plot.h) owns the batch buffers and the file; a NonceProducer
// only computes. A batch holds up to `stride` nonces scoop-major, exactly as
// a plot file does for its whole range: scoop s (0..4095) of the j-th nonce
// of the batch is the 64 bytes at data + (s * stride + j) * 64. Produce()
// fills columns 0 .. count-1 (count <= stride) with nonces start ..
// start + count - 1 of `account` in PoC2 order; the writer then stores each
// scoop's run of count * 64 bytes with one write.
//
// RunPlot queues batches with Submit() and collects them, oldest first,
// with WaitOldest(), so that a producer with threads of its own can go on
// from one batch to the next without its threads waiting for the hand-over:
// the next batch is queued while the current one is still being produced.
// The default Submit() only keeps the batch, and the default WaitOldest()
// runs Produce() for it.
//
// Threads: RunPlot calls every method from one thread, while its writer
// thread writes an earlier batch; the producer may use any number of threads
// of its own. It adds to `done` as nonces are finished (the progress line
// reads it from another thread). A failure is returned as a Status (by
// WaitOldest for the batch it belongs to) and ends the job; the partial
// batch is never written. A queued batch's buffer is the producer's until
// WaitOldest() or Abandon() has returned.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "kyv/result.h"

namespace kyv::plotter {

struct BatchBuffer {
  uint8_t* data = nullptr;
  size_t stride = 0;  // nonces per scoop row
};

// One batch of a job: nonces start .. start + count - 1 of account into batch.
struct BatchJob {
  uint64_t account = 0;
  uint64_t start = 0;
  size_t count = 0;
  BatchBuffer batch;
  std::atomic<uint64_t>* done = nullptr;
};

class NonceProducer {
 public:
  virtual ~NonceProducer() = default;
  // Memory the producer holds while producing, counted against -mem.
  virtual uint64_t WorkingBytes() const = 0;
  // Batches are best a multiple of this many nonces (SIMD lanes, GPU work size).
  virtual size_t BatchMultiple() const { return 1; }
  // Name shown in progress lines ("CPU").
  virtual const char* Name() const { return "CPU"; }
  virtual Status Produce(uint64_t account, uint64_t start, size_t count, const BatchBuffer& batch,
                         std::atomic<uint64_t>& done) = 0;
  // True when Submit() starts filling the batch at once (threads of the
  // producer's own), so that queueing the next batch early pays.
  virtual bool FillsAhead() const { return false; }
  // Queues a batch; returns at once.
  virtual void Submit(const BatchJob& job) { queued_.push_back(job); }
  // Blocks until the oldest queued batch is complete; removes it from the
  // queue and returns how its production went.
  virtual Status WaitOldest() {
    const BatchJob job = queued_.front();
    queued_.pop_front();
    return Produce(job.account, job.start, job.count, job.batch, *job.done);
  }
  // Drops every queued batch; returns once none is being filled any more.
  virtual void Abandon() { queued_.clear(); }

 private:
  std::deque<BatchJob> queued_;
};

}  // namespace kyv::plotter
