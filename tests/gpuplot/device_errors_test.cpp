// The errors a user meets with a wrong devices file, a broken kernel or a
// machine without OpenCL.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "gpu_fixture.h"
#include "kyv/gpuplot/cl_devices.h"
#include "kyv/gpuplot/cl_error.h"
#include "kyv/gpuplot/kernel_sources.h"
#include "kyv/gpuplot/nonce_engine.h"
#include "kyv/platform/system.h"
#include "kyv/poc/constants.h"

namespace kyv::gpuplot {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Gives the error text, or "opened" when no error came, so an unexpected success fails the
// comparison with a readable word. An engine that did open is destroyed on return.
std::string openError(const DeviceConfig& config,
                      const KernelSources& sources = EmbeddedKernelSources()) {
  auto opened = GpuNonceEngine::Open(config, sources);
  return opened.ok() ? std::string("opened") : opened.message();
}

TEST(DeviceErrors, IndexThatDoesNotExist) {
  KYV_REQUIRE_OPENCL();
  auto platforms = ListPlatforms();
  ASSERT_TRUE(platforms.ok()) << platforms.message();
  // Indexes start at 0, so the count is itself the first index that does not exist: with one
  // platform, asking for 1 must give "OpenCL platform 1 does not exist (1 platform". The expected
  // text stops before a possible plural ending.
  const size_t platformCount = platforms->size();
  const size_t deviceCount = platforms->front().devices.size();

  EXPECT_THAT(openError({platformCount, 0, 16, 4, 8192}),
              StartsWith("OpenCL platform " + std::to_string(platformCount) +
                         " does not exist (" + std::to_string(platformCount) + " platform"));
  // Three past the count keeps the two numbers in the message apart: with 2 devices it must name
  // device 5 and report 2.
  EXPECT_THAT(openError({0, deviceCount + 3, 16, 4, 8192}),
              StartsWith("OpenCL device " + std::to_string(deviceCount + 3) +
                         " does not exist on platform 0 (" + std::to_string(deviceCount) +
                         " device"));
}

TEST(DeviceErrors, WorkSizesTheDeviceRefuses) {
  KYV_REQUIRE_OPENCL();
  auto ref = FindDevice(0, 0);
  ASSERT_TRUE(ref.ok());
  auto info = QueryDevice(ref->device);
  ASSERT_TRUE(info.ok());
  // Used as both global and local size, so the multiple rule holds and the group limit alone is
  // broken.
  const uint32_t tooLargeGroup = static_cast<uint32_t>(info->maxWorkGroupSize) * 2;
  // 64 nonces more than the largest buffer holds. The cap of 2^31 keeps the result within 32 bits
  // on devices with very large buffers, and the local size of 1 used with it divides any global
  // size.
  const uint32_t tooManyItems =
      static_cast<uint32_t>(std::min<uint64_t>(info->maxAllocSize / poc::kNonceSize + 64, 1u << 31));

  struct Case {
    DeviceConfig config;
    std::string why;
  };
  // The numbers are platform, device, global size, local size and hashes per call. In the second
  // row 20 = 2 * 8 + 4, so the last group would be incomplete.
  const Case cases[] = {
      {{0, 0, tooLargeGroup, tooLargeGroup, 8192}, "exceeds the device's maximum work-group size"},
      {{0, 0, 20, 8, 8192}, "global work size 20 is not a multiple of the local work size 8"},
      {{0, 0, tooManyItems, 1, 8192}, "more than the device's largest buffer"},
  };
  for (const Case& c : cases) {
    const std::string message = openError(c.config);
    EXPECT_THAT(message, StartsWith("Work size refused by OpenCL device 0 of platform 0 ("));
    EXPECT_THAT(message, HasSubstr(c.why));
  }
}

TEST(DeviceErrors, KernelThatFailsToBuildShowsTheBuildLog) {
  KYV_REQUIRE_OPENCL();
  KernelSources sources = EmbeddedKernelSources();
  // The added kernel uses a name that is declared nowhere, so the build must fail, and finding
  // that name in the message shows that the compiler's own log is passed on.
  sources.nonce += "\n__kernel void kyv_broken(__global uint* p) { p[0] = undeclared_name; }\n";
  const std::string message = openError(testing::SmallDevice(), sources);
  EXPECT_THAT(message, StartsWith("The OpenCL kernels failed to build. Build log:\n"));
  EXPECT_THAT(message, HasSubstr("undeclared_name"));
}

// Run by CTest on a machine made to look as if it had no OpenCL (the ICD
// loader pointed at an empty vendor folder, or no OpenCL.dll on Windows);
// KYV_EXPECT_NO_OPENCL holds the message the user must get.
TEST(DeviceErrors, NoOpenCl) {
  const std::optional<std::string> expected = platform::GetEnvironmentVariable("KYV_EXPECT_NO_OPENCL");
  if (!expected) GTEST_SKIP() << "OpenCL is installed";
  auto platforms = ListPlatforms();
  ASSERT_FALSE(platforms.ok());
  EXPECT_EQ(platforms.message(), *expected);
  EXPECT_EQ(openError(testing::SmallDevice()), *expected);
  EXPECT_FALSE(testing::HaveOpenClDevice());
}

TEST(ClError, NamesCodesOfEveryVersion) {
  EXPECT_STREQ(ClErrorName(CL_INVALID_WORK_GROUP_SIZE), "CL_INVALID_WORK_GROUP_SIZE");
  // Given as numbers, these codes do not depend on the OpenCL headers defining their names. A code
  // that is not known still gets a text, not a null pointer.
  EXPECT_STREQ(ClErrorName(-72), "CL_MAX_SIZE_RESTRICTION_EXCEEDED");
  EXPECT_STREQ(ClErrorName(-1001), "CL_PLATFORM_NOT_FOUND_KHR");
  EXPECT_STREQ(ClErrorName(-9999), "unknown OpenCL error");
  EXPECT_EQ(ClFail("Cannot run", CL_OUT_OF_RESOURCES).message,
            "Cannot run: CL_OUT_OF_RESOURCES (-5)");
}

}  // namespace
}  // namespace kyv::gpuplot
