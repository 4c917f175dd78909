// Shared helpers of the GPU plotter's tests: whether an OpenCL device is
// there to test on, the small work sizes the tests use, and MD5.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "kyv/gpuplot/devices_file.h"

namespace kyv::testing {

// True when platform 0 has a device 0; tests skip themselves otherwise.
bool HaveOpenClDevice();

// Small batches so that a test computes few nonces: 16 work items in
// groups of 2, hashes in calls of 3000 (three calls per batch).
gpuplot::DeviceConfig SmallDevice();

// MD5 in lower-case hex, from the system's library (md5_<platform>.cpp).
std::string Md5Hex(std::span<const uint8_t> bytes);

}  // namespace kyv::testing

#define KYV_REQUIRE_OPENCL()                                                 \
  do {                                                                       \
    if (!::kyv::testing::HaveOpenClDevice())                        \
      GTEST_SKIP() << "no OpenCL platform with a device on this machine";   \
  } while (0)
