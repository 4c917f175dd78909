// The kernels on the OpenCL device against the portable nonce generator and
// the published plot digest.
#include "kyv/gpuplot/nonce_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gpu_fixture.h"
#include "kyv/gpuplot/kernel_sources.h"
#include "kyv/poc/constants.h"
#include "kyv/poc/nonce.h"

namespace kyv::gpuplot {
namespace {

using testing::SmallDevice;

// Each test runs with both layouts of the device's nonce buffers.
class NonceEngineTest : public ::testing::TestWithParam<ScratchLayout> {
 protected:
  // When this skips or fails, GoogleTest does not run the test body, so engine_ is never used
  // while null.
  void SetUp() override {
    KYV_REQUIRE_OPENCL();
    auto opened = GpuNonceEngine::Open(SmallDevice(), EmbeddedKernelSources(), GetParam());
    ASSERT_TRUE(opened.ok()) << opened.message();
    engine_ = std::move(*opened);
  }

  // Runs one batch from start to finish. The buffer must have room for exactly count nonces, and
  // the result is laid out for this batch alone, with count nonces side by side in each scoop.
  std::vector<uint8_t> compute(uint64_t account, uint64_t start, uint32_t count) {
    std::vector<uint8_t> out(count * poc::kNonceSize);
    Status started = engine_->Start(account, start, count);
    EXPECT_TRUE(started.ok()) << started.message();
    Status finished = engine_->Finish(out);
    EXPECT_TRUE(finished.ok()) << finished.message();
    return out;
  }

  std::unique_ptr<GpuNonceEngine> engine_;
};

// Full batches, a batch smaller than one work group, a batch that is not a
// multiple of the work-group size, and nonce numbers whose seed words carry.
TEST_P(NonceEngineTest, MatchesPortableGenerator) {
  struct Case {
    uint64_t account;
    uint64_t start;
    uint32_t count;
  };
  // The third case starts at 0xFFFFFFFB and its ten nonces end at 0x100000004, so the number
  // carries from the low 32-bit word into the high one halfway through the batch.
  for (const Case& c : {Case{11424087411148401423ull, 0, 16}, Case{7009665667967103287ull, 5, 3},
                        Case{1, 0xFFFFFFFFull - 4, 10}, Case{~0ull, ~0ull - 20, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.account << " " << c.start << " " << c.count);
    const std::vector<uint8_t> gpu = compute(c.account, c.start, c.count);
    std::vector<uint8_t> cpu(gpu.size());
    poc::GenerateNonces(c.account, c.start, c.count, cpu.data(), poc::ScoopMajor(c.count));
    EXPECT_TRUE(gpu == cpu);
  }
}

// Checks the kernels against a fixed digest, so a mistake shared with the portable generator would
// still show.
TEST_P(NonceEngineTest, PublishedPlotDigest) {
  constexpr uint64_t kAccount = 11424087411148401423ull;
  constexpr uint32_t kNonces = 128;
  std::vector<uint8_t> plot(kNonces * poc::kNonceSize);
  const uint32_t batch = engine_->batchCapacity();
  // Works only while the capacity divides 128, as 16 does with 8 batches; otherwise the last batch
  // would reach past the end of the plot.
  for (uint32_t first = 0; first < kNonces; first += batch) {
    const std::vector<uint8_t> out = compute(kAccount, first, batch);
    for (size_t s = 0; s < 4096; ++s) {
      // Moves a batch's part of one scoop to its place in the whole plot. For scoop 1 of the batch
      // starting at 16, the source offset is 1 * 16 * 64 = 1024 and the target is (1 * 128 + 16) *
      // 64 = 9216.
      std::memcpy(&plot[(s * kNonces + first) * 64], &out[s * batch * 64], batch * 64);
    }
  }
  EXPECT_EQ(testing::Md5Hex(plot), "4f81804ea010744877163a87f56fc225");
}

TEST_P(NonceEngineTest, RejectsBatchLargerThanCapacity) {
  EXPECT_FALSE(engine_->Start(1, 0, engine_->batchCapacity() + 1).ok());
  // An empty batch is refused as well, so the valid counts run from 1 to the capacity.
  EXPECT_FALSE(engine_->Start(1, 0, 0).ok());
}

INSTANTIATE_TEST_SUITE_P(Layouts, NonceEngineTest,
                         ::testing::Values(ScratchLayout::kInterleaved, ScratchLayout::kContiguous),
                         [](const ::testing::TestParamInfo<ScratchLayout>& p) {
                           // Puts the layout's name into the test name in place of a bare index.
                           return p.param == ScratchLayout::kInterleaved ? "Interleaved"
                                                                            : "Contiguous";
                         });

}  // namespace
}  // namespace kyv::gpuplot
