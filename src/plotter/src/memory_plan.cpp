// Batch sizes: within the budget, at least kOverlapBatches batches for jobs
// big enough that the last batch's write is a small part of the whole.
#include "memory_plan.h"

#include <algorithm>
#include <string>

#include "kyv/poc/constants.h"

namespace kyv::plotter {
namespace {

constexpr uint64_t kMiB = 1ull << 20;
// The write of the last batch cannot overlap any hashing; with four batches
// it is a quarter of the writing.
constexpr uint64_t kOverlapBatches = 4;
// Below this a batch's scoop runs (batch * 64 bytes each) get too short to
// write efficiently, so smaller jobs stay one batch.
constexpr uint64_t kMinSplitBatch = 256;

uint64_t RoundUp(uint64_t x, uint64_t m) { return (x + m - 1) / m * m; }

}  // namespace

Result<MemoryPlan> PlanMemory(uint64_t mem, uint64_t working, uint64_t remaining, size_t multiple) {
  const uint64_t fits = mem > working ? (mem - working) / poc::kNonceSize : 0;
  const bool split = remaining >= kOverlapBatches * kMinSplitBatch;
  if (remaining <= fits && !split) return MemoryPlan{static_cast<size_t>(remaining), 1};
  uint64_t batch = fits / 2;
  if (batch >= multiple) batch -= batch % multiple;
  if (batch == 0) {
    const uint64_t need = (working + 2 * poc::kNonceSize + kMiB - 1) / kMiB;
    return Fail("-mem " + std::to_string(mem / kMiB) + " MiB is too small: at least " + std::to_string(need) +
                " MiB are needed with these threads");
  }
  if (split) {
    const uint64_t wanted = RoundUp(std::max(kMinSplitBatch, RoundUp(remaining, kOverlapBatches) / kOverlapBatches),
                                    std::max<uint64_t>(1, multiple));
    batch = std::min(batch, wanted);
  }
  return MemoryPlan{static_cast<size_t>(batch), 2};
}

}  // namespace kyv::plotter
