// One OpenCL device that computes batches of nonces in PoC2 scoop order.
//
// `Open` selects the device of a devices-file line, checks its work sizes
// against what the device and the built kernels accept, builds the program
// and allocates the device buffers (one nonce buffer per work item, and the
// batch's output). A batch is at most `batchCapacity()` (the global work
// size) consecutive nonces: `Start` queues its computation and returns at
// once, so the caller can write the previous batch meanwhile; `Finish` waits
// for it and copies it out: scoop s of the batch's nonce k at byte
// (s * count + k) * 64. Start and Finish alternate, Start first.
//
// One thread owns an engine; distinct engines may run on distinct threads.
// Failures carry the device's name and the OpenCL error name; a failed batch
// leaves the engine usable for a new Start.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "kyv/gpuplot/cl_handle.h"
#include "kyv/gpuplot/devices_file.h"
#include "kyv/gpuplot/kernel_sources.h"
#include "kyv/result.h"

namespace kyv::gpuplot {

// How the work items' nonce buffers lie in device memory: interleaved word
// by word (coalesced accesses on a GPU) or one after the other (cache-friendly
// on a processor). kAuto picks contiguous for CPU devices, else interleaved.
enum class ScratchLayout { kAuto, kInterleaved, kContiguous };

class GpuNonceEngine {
 public:
  static Result<std::unique_ptr<GpuNonceEngine>> Open(const DeviceConfig& config,
                                                      const KernelSources& sources,
                                                      ScratchLayout layout = ScratchLayout::kAuto);

  uint32_t batchCapacity() const { return config_.globalWork; }
  const std::string& deviceName() const { return deviceName_; }

  // Queues nonces startNonce .. startNonce + count - 1 of `account`;
  // 1 <= count <= batchCapacity().
  Status Start(uint64_t account, uint64_t startNonce, uint32_t count);
  // Waits for the queued batch; `out` holds count * poc::kNonceSize bytes.
  Status Finish(std::span<uint8_t> out);
  // The same into a wider scoop-major buffer: scoop s of the batch's nonce k
  // goes to dst + s * rowPitch + k * 64 (rowPitch >= count * 64).
  Status FinishInto(uint8_t* dst, size_t rowPitch);

 private:
  GpuNonceEngine() = default;
  Status CheckWorkSizes(cl_device_id device, uint64_t maxAlloc, uint64_t globalMem,
                        size_t maxGroup);
  Error Refused(const std::string& why) const;

  DeviceConfig config_;
  std::string deviceName_;
  ContextHandle context_;
  QueueHandle queue_;
  ProgramHandle program_;
  KernelHandle seedKernel_;
  KernelHandle hashKernel_;
  KernelHandle finishKernel_;
  MemHandle scratch_;
  MemHandle output_;
  uint32_t pending_ = 0;  // nonces of the queued batch, 0 when none
};

}  // namespace kyv::gpuplot
