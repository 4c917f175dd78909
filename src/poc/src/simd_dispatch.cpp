// Variant selection: the cached choice, KYV_SIMD's value, and the kernel
// tables.
#include <atomic>
#include <string>

#include "kernels.h"

namespace kyv::poc {
namespace {

constexpr int kUnset = -1;
std::atomic<int> activeVariant{kUnset};

// KYV_SIMD's value, parsed in this one place; BestSimd() when it is unset or
// empty.
Result<SimdLevel> RequestedLevel(const std::optional<std::string>& request) {
  if (!request || request->empty()) return BestSimd();
  auto level = ParseSimdName(*request);
  if (!level.ok()) return Fail(std::string(kSimdVariable) + ": " + level.message());
  return level;
}

}  // namespace

const char* SimdName(SimdLevel level) {
  switch (level) {
    case SimdLevel::kPortable: return "portable";
    case SimdLevel::kSse2: return "sse2";
    case SimdLevel::kAvx2: return "avx2";
    case SimdLevel::kAvx512: return "avx512";
  }
  return "unknown";
}

Result<SimdLevel> ParseSimdName(std::string_view name) {
  for (SimdLevel level : kAllSimdLevels)
    if (name == SimdName(level)) return level;
  return Fail("unknown SIMD variant '" + std::string(name) +
              "' (expected portable, sse2, avx2 or avx512)");
}

size_t SimdLanes(SimdLevel level) {
  switch (level) {
    case SimdLevel::kPortable: return 1;
    case SimdLevel::kSse2: return 4;
    case SimdLevel::kAvx2: return 8;
    case SimdLevel::kAvx512: return 16;
  }
  return 1;
}

bool SimdSupported(SimdLevel level) {
  // Both checks are needed: the table may be absent from this build, or present while the
  // processor lacks the instructions.
  return detail::KernelsFor(level) != nullptr && detail::CpuSupports(level);
}

SimdLevel BestSimd() {
  // Ordered widest first, so the first supported level wins.
  for (SimdLevel level : {SimdLevel::kAvx512, SimdLevel::kAvx2, SimdLevel::kSse2})
    if (SimdSupported(level)) return level;
  return SimdLevel::kPortable;
}

SimdLevel ActiveSimd() {
  int active = activeVariant.load(std::memory_order_acquire);
  if (active == kUnset) {
    int initial = static_cast<int>(BestSimd());
    activeVariant.compare_exchange_strong(active, initial, std::memory_order_acq_rel);
    active = activeVariant.load(std::memory_order_acquire);
  }
  return static_cast<SimdLevel>(active);
}

Status SelectSimd(SimdLevel level) {
  if (!SimdSupported(level))
    return Fail(std::string("SIMD variant '") + SimdName(level) + "' is not supported by this " +
                (detail::KernelsFor(level) == nullptr ? "build" : "processor"));
  activeVariant.store(static_cast<int>(level), std::memory_order_release);
  return Ok();
}

Status InitSimd(const std::optional<std::string>& request) {
  auto level = RequestedLevel(request);
  if (!level.ok()) return level.error();
  Status selected = SelectSimd(*level);
  if (!selected.ok()) return Fail(std::string(kSimdVariable) + ": " + selected.message());
  return Ok();
}

namespace detail {

const Kernels* KernelsFor(SimdLevel level) {
  switch (level) {
    case SimdLevel::kPortable: return PortableKernels();
    case SimdLevel::kSse2: return Sse2Kernels();
    case SimdLevel::kAvx2: return Avx2Kernels();
    case SimdLevel::kAvx512: return Avx512Kernels();
  }
  return PortableKernels();
}

// The dereference needs a non-null table, which holds because cached levels either passed
// SimdSupported or are kPortable.
const Kernels& ActiveKernels() { return *KernelsFor(ActiveSimd()); }

}  // namespace detail
}  // namespace kyv::poc
