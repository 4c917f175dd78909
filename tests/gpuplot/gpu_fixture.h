// Shared helpers of the GPU plotter's tests: whether an OpenCL device is
// there to test on and the small work sizes the tests use (MD5 from the
// test support beside them).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "kyv/gpuplot/devices_file.h"
#include "kyv/testing/md5.h"

namespace kyv::testing {

// True when platform 0 has a device 0; tests skip themselves otherwise.
bool HaveOpenClDevice();

// Small batches so that a test computes few nonces: 16 work items in
// groups of 2, hashes in calls of 3000 (three calls per batch).
gpuplot::DeviceConfig SmallDevice();

}  // namespace kyv::testing

#define KYV_REQUIRE_OPENCL()                                                 \
  do {                                                                       \
    if (!::kyv::testing::HaveOpenClDevice())                        \
      GTEST_SKIP() << "no OpenCL platform with a device on this machine";   \
  } while (0)
