// Nonces per second of the OpenCL kernels (one batch of the given global
// work size per iteration) beside the portable-plus-SIMD CPU generator on
// one thread. Items processed are nonces.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "kyv/gpuplot/kernel_sources.h"
#include "kyv/gpuplot/nonce_engine.h"
#include "kyv/poc/constants.h"
#include "kyv/poc/nonce.h"

namespace {

using kyv::gpuplot::DeviceConfig;
using kyv::gpuplot::GpuNonceEngine;

void BM_GpuBatch(benchmark::State& state) {
  const auto global = static_cast<uint32_t>(state.range(0));
  const auto local = static_cast<uint32_t>(state.range(1));
  auto engine = GpuNonceEngine::Open(DeviceConfig{0, 0, global, local, 8192},
                                     kyv::gpuplot::EmbeddedKernelSources());
  // A machine where the device cannot be opened reports the engine's message as a skipped
  // benchmark instead of ending the run.
  if (!engine) {
    state.SkipWithError(engine.message().c_str());
    return;
  }
  // Holds one whole batch, so memory grows with the global size: at 256 KiB per nonce, 1024 nonces
  // take 256 MiB.
  std::vector<uint8_t> out(global * kyv::poc::kNonceSize);
  uint64_t start = 0;
  for (auto _ : state) {
    // Finish runs only if Start succeeded, and directly after it, so one batch is in flight at a
    // time and the time covers computing plus reading back.
    if (!(*engine)->Start(42, start, global) || !(*engine)->Finish(out)) {
      state.SkipWithError("batch failed");
      return;
    }
    // Moves on to unused nonces: with a global size of 256 the batches start at 0, 256, 512.
    start += global;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * global);
}
// Args are {global, local}. Real time is used because CPU time would miss the calling thread's
// wait for the device.
BENCHMARK(BM_GpuBatch)
    ->Args({64, 1})
    ->Args({256, 1})
    ->Args({256, 8})
    ->Args({1024, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CpuOneThread(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> out(count * kyv::poc::kNonceSize);
  kyv::poc::NonceWorkspace workspace;
  uint64_t start = 0;
  for (auto _ : state) {
    workspace.Generate(42, start, count, out.data(), kyv::poc::ScoopMajor(count));
    start += count;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}
BENCHMARK(BM_CpuOneThread)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
