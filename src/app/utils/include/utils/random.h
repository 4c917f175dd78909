// The process-wide pseudo-random generator.
//
// Start-up seeds it once with the time in nanoseconds (SeedRandom); the plot
// job draws its start nonces from it (Random). A mutex guards the generator,
// so any thread may call either function. Nothing fails.
#pragma once

#include <cstdint>

namespace kyv::utils {

void SeedRandom(int64_t seed);

// A non-negative 63-bit integer: 0 <= Random() <= INT64_MAX.
int64_t Random();

// Nanoseconds since 1970-01-01 00:00:00 UTC, as a signed 64-bit count.
int64_t NowNanoseconds();

}  // namespace kyv::utils
