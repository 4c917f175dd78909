// One plot job on one or more OpenCL devices.
//
// `RunGpuPlot` splits the nonces into batches, hands them to the engines in
// turn and writes each finished batch while the engines compute the next
// ones: a batch is read back from its device, the device gets its next batch
// at once, and only then is the finished one written. After every batch it
// prints "\rCPU: {done} nonces done, ({rate} nonces/min)" to `progress`.
// `batchLimit` caps the nonces per batch (from -mem); each engine's batch is
// the smaller of that and its capacity.
//
// Runs on the calling thread, which owns the engines and the writer. The
// first failure ends the job and is returned; the writer then removes its
// temporary file when destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "kyv/gpuplot/nonce_engine.h"
#include "kyv/gpuplot/plot_writer.h"
#include "kyv/result.h"

namespace kyv::gpuplot {

struct PlotJob {
  uint64_t account = 0;
  uint64_t startNonce = 0;
  uint64_t nonces = 0;
  uint64_t batchLimit = UINT64_MAX;
};

Status RunGpuPlot(const PlotJob& job, const std::vector<std::unique_ptr<GpuNonceEngine>>& engines,
                  PlotWriter& writer, std::ostream& progress);

}  // namespace kyv::gpuplot
