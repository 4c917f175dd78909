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
// Threads: RunPlot calls Produce() from one thread at a time, while its
// writer thread writes the previous batch; the producer may use any number
// of threads of its own inside Produce(). It adds to `done` as nonces are
// finished (the progress line reads it from another thread). A failure is
// returned as a Status and ends the job; the partial batch is never written.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "kyv/result.h"

namespace kyv::plotter {

struct BatchBuffer {
  uint8_t* data = nullptr;
  size_t stride = 0;  // nonces per scoop row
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
};

}  // namespace kyv::plotter
