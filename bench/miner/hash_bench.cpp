// Scoop hashing as a round does it: the lowest hit of a run of 64-byte
// scoops, one thread, per SIMD variant. items_per_second = nonces/s.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "kyv/poc/mining.h"
#include "kyv/poc/simd.h"

namespace {

void BM_FindBestHit(benchmark::State& state) {
  const auto level = static_cast<kyv::poc::SimdLevel>(state.range(0));
  if (!kyv::poc::SimdSupported(level) || !kyv::poc::SelectSimd(level)) {
    state.SkipWithError("variant not supported here");
    return;
  }
  const size_t count = 32768;  // one 2 MiB read buffer
  std::vector<uint8_t> scoops(count * 64);
  std::mt19937_64 rng(1);
  for (auto& b : scoops) b = static_cast<uint8_t>(rng());
  kyv::poc::Gensig sig{};
  for (auto& b : sig) b = static_cast<uint8_t>(rng());
  for (auto _ : state) {
    auto best = kyv::poc::FindBestHit(sig, scoops.data(), count);
    benchmark::DoNotOptimize(best);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
  state.SetLabel(kyv::poc::SimdName(level));
}
BENCHMARK(BM_FindBestHit)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
