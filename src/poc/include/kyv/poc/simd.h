// Choice of the SIMD variant used by the hash kernels.
//
// Four variants compute identical results: portable C++ (1 lane), SSE2 (4
// lanes), AVX2 (8) and AVX-512 (16). The processor and the operating system's
// register support are checked once and cached. By default the best variant is
// used; the environment variable KYV_SIMD=portable|sse2|avx2|avx512, which a
// program reads through the platform layer and hands to InitSimd, or
// SelectSimd() forces one. Asking for a variant this machine cannot run is an
// error value, never a crash.
//
// Thread safety: all functions may be called from any thread. Changing the
// variant while another thread is hashing is allowed (each call picks the
// variant once at its start) but is meant for tests and benchmarks.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "kyv/result.h"

namespace kyv::poc {

enum class SimdLevel { kPortable = 0, kSse2 = 1, kAvx2 = 2, kAvx512 = 3 };

inline constexpr SimdLevel kAllSimdLevels[] = {SimdLevel::kPortable, SimdLevel::kSse2,
                                               SimdLevel::kAvx2, SimdLevel::kAvx512};

// "portable", "sse2", "avx2" or "avx512".
const char* SimdName(SimdLevel level);
Result<SimdLevel> ParseSimdName(std::string_view name);

// Messages hashed side by side by one call of the variant's kernels.
size_t SimdLanes(SimdLevel level);

// True when this build contains the variant and this processor and operating
// system can run it.
bool SimdSupported(SimdLevel level);
SimdLevel BestSimd();

// The variant in use: BestSimd() before any selection.
SimdLevel ActiveSimd();

// Forces a variant; fails (leaving the choice unchanged) when unsupported.
Status SelectSimd(SimdLevel level);

// The environment variable that forces a variant.
inline constexpr const char* kSimdVariable = "KYV_SIMD";

// Applies the value of KYV_SIMD: unset (nullopt) or empty selects BestSimd();
// an unknown name or an unsupported variant is an error with a message naming
// it and the variable, and leaves the choice unchanged.
Status InitSimd(const std::optional<std::string>& request);

}  // namespace kyv::poc
