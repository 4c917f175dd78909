// The plot job's nonce source on OpenCL devices.
//
// A GpuNonceProducer owns one GpuNonceEngine per line of the devices file.
// Produce() splits its batch among the engines in sub-batches of at most
// each engine's global work size, keeps every engine busy, and reads each
// finished sub-batch straight into its columns of the job's batch buffer;
// the plot job writes the previous batch meanwhile. Progress is counted per
// finished sub-batch.
//
// Produce() is called from one thread at a time (the plot job's). The first
// failure of a device ends Produce() with that device's message.
#pragma once

#include <memory>
#include <vector>

#include "kyv/gpuplot/devices_file.h"
#include "kyv/gpuplot/kernel_sources.h"
#include "kyv/gpuplot/nonce_engine.h"
#include "kyv/plotter/nonce_producer.h"

namespace kyv::gpuplot {

class GpuNonceProducer final : public plotter::NonceProducer {
 public:
  static Result<std::unique_ptr<GpuNonceProducer>> Open(const std::vector<DeviceConfig>& devices,
                                                        const KernelSources& sources);

  // Host memory the devices use: their buffers when the device is the
  // processor itself (as with PoCL), nothing for a graphics card.
  uint64_t WorkingBytes() const override { return workingBytes_; }
  size_t BatchMultiple() const override { return batchMultiple_; }
  Status Produce(uint64_t account, uint64_t start, size_t count,
                 const plotter::BatchBuffer& batch, std::atomic<uint64_t>& done) override;

 private:
  GpuNonceProducer() = default;

  std::vector<std::unique_ptr<GpuNonceEngine>> engines_;
  uint64_t workingBytes_ = 0;
  size_t batchMultiple_ = 0;
};

}  // namespace kyv::gpuplot
