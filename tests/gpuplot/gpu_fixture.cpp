/*
 * Looks for the OpenCL device once per process and reuses that answer afterwards.
 */
#include "gpu_fixture.h"

#include "kyv/gpuplot/cl_devices.h"

namespace kyv::testing {

bool HaveOpenClDevice() {
  static const bool have = gpuplot::FindDevice(0, 0).ok();
  return have;
}

gpuplot::DeviceConfig SmallDevice() { return gpuplot::DeviceConfig{0, 0, 16, 2, 3000}; }

}  // namespace kyv::testing
