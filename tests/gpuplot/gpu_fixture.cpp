#include "gpu_fixture.h"

#include "kyv/gpuplot/cl_devices.h"

namespace kyv::gpuplot::testing {

bool HaveOpenClDevice() {
  static const bool have = FindDevice(0, 0).ok();
  return have;
}

DeviceConfig SmallDevice() { return DeviceConfig{0, 0, 16, 2, 3000}; }

}  // namespace kyv::gpuplot::testing
