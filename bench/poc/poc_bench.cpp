// Shabal-256 throughput and nonce generation per SIMD variant, on one
// thread and on many (in memory). Variants are forced with SelectSimd; a
// variant this machine lacks is skipped with a message.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "kyv/poc/mining.h"
#include "kyv/poc/nonce.h"
#include "kyv/poc/shabal.h"
#include "kyv/poc/simd.h"

namespace kyv::poc {
namespace {

bool Force(benchmark::State& state, SimdLevel level) {
  if (!SelectSimd(level).ok()) {
    state.SkipWithError("variant not supported here");
    return false;
  }
  return true;
}

// Lanes-many 4096-byte messages per iteration, as nonce generation hashes.
void BM_Shabal4096(benchmark::State& state) {
  const auto level = static_cast<SimdLevel>(state.range(0));
  if (!Force(state, level)) return;
  const size_t lanes = SimdLanes(level), size = 4096;
  std::vector<uint8_t> data(lanes * size, 0x5A);
  std::vector<const uint8_t*> messages(lanes);
  for (size_t i = 0; i < lanes; ++i) messages[i] = data.data() + i * size;
  std::vector<Digest> digests(lanes);
  for (auto _ : state) {
    Shabal256Many(messages.data(), size, lanes, digests.data());
    benchmark::DoNotOptimize(digests.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * lanes * size));
  state.SetLabel(SimdName(level));
}

// Nonces per minute on one thread (CPU time): one group of lanes per
// iteration.
void BM_Nonces(benchmark::State& state) {
  const auto level = static_cast<SimdLevel>(state.range(0));
  if (!Force(state, level)) return;
  const size_t lanes = NonceWorkspace::GroupLanes();
  std::vector<uint8_t> out(lanes * kNonceSize);
  NonceWorkspace ws;
  uint64_t start = 0;
  for (auto _ : state) {
    ws.Generate(12345, start, lanes, out.data(), kNonceMajor);
    start += lanes;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["nonces/min"] = benchmark::Counter(
      static_cast<double>(state.iterations() * lanes) * 60, benchmark::Counter::kIsRate);
  state.SetLabel(SimdName(level));
}

// Nonces per minute with N threads, best variant, as the plotter runs
// them: each thread keeps its workspace and output for the whole run (made
// and touched before timing) and takes groups from a shared counter, so a
// thread slowed by the machine does not hold the others up; wall-clock rate.
void BM_NoncesThreads(benchmark::State& state) {
  const size_t threads = static_cast<size_t>(state.range(0));
  if (!Force(state, BestSimd())) return;
  const size_t lanes = NonceWorkspace::GroupLanes(), groups = 16 * threads;
  std::vector<NonceWorkspace> workspaces(threads);
  std::vector<std::vector<uint8_t>> outs(threads, std::vector<uint8_t>(lanes * kNonceSize));
  for (size_t t = 0; t < threads; ++t) workspaces[t].Generate(777, 0, lanes, outs[t].data(), kNonceMajor);
  uint64_t start = 0;
  for (auto _ : state) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (size_t t = 0; t < threads; ++t)
      pool.emplace_back([&, t] {
        for (size_t g; (g = next.fetch_add(1)) < groups;)
          workspaces[t].Generate(777, start + g * lanes, lanes, outs[t].data(), kNonceMajor);
      });
    for (auto& th : pool) th.join();
    start += groups * lanes;
  }
  state.counters["nonces/min"] = benchmark::Counter(
      static_cast<double>(state.iterations() * groups * lanes) * 60, benchmark::Counter::kIsRate);
}

void BM_ScoopHits(benchmark::State& state) {
  const auto level = static_cast<SimdLevel>(state.range(0));
  if (!Force(state, level)) return;
  const size_t count = 4096;
  std::vector<uint8_t> scoops(count * kScoopSize, 7);
  Gensig gensig{};
  for (auto _ : state) benchmark::DoNotOptimize(FindBestHit(gensig, scoops.data(), count));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
  state.SetLabel(SimdName(level));
}

void Levels(benchmark::internal::Benchmark* b) {
  for (SimdLevel level : kAllSimdLevels) b->Arg(static_cast<int>(level));
}

BENCHMARK(BM_Shabal4096)->Apply(Levels);
BENCHMARK(BM_Nonces)->Apply(Levels)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NoncesThreads)
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(15)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ScoopHits)->Apply(Levels);

}  // namespace
}  // namespace kyv::poc

BENCHMARK_MAIN();
