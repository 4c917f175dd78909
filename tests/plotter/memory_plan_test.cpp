// Batch planning: one batch for small jobs that fit, at least four batches
// (so that writing overlaps hashing) for big ones, the memory budget and the
// producer's multiple respected, and a budget too small refused.
#include "memory_plan.h"

#include <gtest/gtest.h>

#include "kyv/poc/constants.h"

namespace kyv::plotter {
namespace {

constexpr uint64_t kNonce = poc::kNonceSize;

TEST(MemoryPlan, BatchesWithinBudget) {
  struct Case {
    uint64_t memNonces, workingNonces, remaining;
    size_t multiple;
    size_t batch;
    int buffers;
  };
  const Case cases[] = {
      {100, 0, 40, 1, 40, 1},           // small job that fits: one batch
      {13, 0, 40, 1, 6, 2},             // does not fit: two buffers of half the room
      {13, 1, 40, 4, 4, 2},             // half the room rounded down to the multiple
      {13, 0, 40, 16, 6, 2},            // multiple larger than the room: room wins
      {10000, 0, 1024, 1, 256, 2},      // fits, but big enough to split in four
      {10000, 0, 4096, 240, 1200, 2},   // a quarter, rounded up to the multiple
      {10000, 100, 100000, 240, 4800, 2},  // capped by the budget, a multiple
      {2000, 0, 1023, 1, 1023, 1},      // just under the split size
  };
  for (const Case& c : cases) {
    auto plan = PlanMemory(c.memNonces * kNonce, c.workingNonces * kNonce, c.remaining, c.multiple);
    ASSERT_TRUE(plan.ok()) << plan.message();
    EXPECT_EQ(plan->batch, c.batch) << c.memNonces << " " << c.remaining << " " << c.multiple;
    EXPECT_EQ(plan->buffers, c.buffers) << c.memNonces << " " << c.remaining;
    EXPECT_LE(plan->batch * static_cast<uint64_t>(plan->buffers) * kNonce + c.workingNonces * kNonce,
              c.memNonces * kNonce);
  }
}

TEST(MemoryPlan, RefusesABudgetWithoutRoomForTwoNonces) {
  auto plan = PlanMemory(3 * kNonce, 2 * kNonce, 40, 1);
  ASSERT_FALSE(plan.ok());
  EXPECT_NE(plan.message().find("-mem"), std::string::npos) << plan.message();
}

}  // namespace
}  // namespace kyv::plotter
