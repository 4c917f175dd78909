/*
 * Shares one 64-bit Mersenne Twister among all callers, with seeding and drawing under the same
 * mutex. Without a seed the engine starts from its fixed default and repeats the same sequence in
 * every run.
 */
#include "utils/random.h"

#include <chrono>
#include <mutex>
#include <random>

namespace kyv::utils {

namespace {

struct Generator {
  std::mutex mutex;
  std::mt19937_64 engine;
};

Generator& TheGenerator() {
  static Generator generator;
  return generator;
}

}  // namespace

void SeedRandom(int64_t seed) {
  Generator& g = TheGenerator();
  std::lock_guard<std::mutex> lock(g.mutex);
  g.engine.seed(static_cast<uint64_t>(seed));
}

int64_t Random() {
  Generator& g = TheGenerator();
  std::lock_guard<std::mutex> lock(g.mutex);
  // Dropping one of the 64 bits leaves the sign bit clear, so the cast cannot give a negative
  // number.
  return static_cast<int64_t>(g.engine() >> 1);
}

int64_t NowNanoseconds() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
}

}  // namespace kyv::utils
