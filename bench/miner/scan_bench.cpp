// kyv_miner_scan_bench: the plot folder scan the miner makes at its start and
// at every new block, over 1 to 10,000 folders.
//
// Each folder holds one finished plot file name of the wrong size (empty),
// which the scan stats and warns about, so the figures cover listing,
// file status and the per-folder and per-file bookkeeping. Time per scan
// should grow in proportion to the folder count.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kyv/miner/plot_scan.h"

namespace {

namespace fs = std::filesystem;

// N folders under the system's temporary folder, removed at the end.
class Folders {
 public:
  explicit Folders(int64_t count) : root_(fs::temp_directory_path() / ("kyv-scan-bench-" + std::to_string(count))) {
    fs::remove_all(root_);
    for (int64_t i = 0; i < count; ++i) {
      const fs::path dir = root_ / std::to_string(i);
      fs::create_directories(dir);
      std::ofstream(dir / ("1_" + std::to_string(i) + "_8"));
      dirs_.push_back(dir.string());
    }
  }
  ~Folders() { fs::remove_all(root_); }
  const std::vector<std::string>& dirs() const { return dirs_; }

 private:
  fs::path root_;
  std::vector<std::string> dirs_;
};

void BM_ScanPlotDirs(benchmark::State& state) {
  const Folders folders(state.range(0));
  for (auto _ : state) {
    kyv::miner::PlotSet set = kyv::miner::ScanPlotDirs(folders.dirs());
    benchmark::DoNotOptimize(set);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScanPlotDirs)->Arg(1)->Arg(1000)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
