// Whole-round figures for the miner.
//
//   kyv_miner_round_bench make <dir> <GiB>   writes random-byte plot files
//                                            (1 GiB each) for speed and memory
//   kyv_miner_round_bench run <dir> [reps] [repeat]   per repetition: reads
//       every file's scoop run with direct I/O alone, then mines a full round
//       over the same files; prints both times, their ratio and the peak RSS.
//       `repeat` lists every file that many times, standing in for a larger
//       plot set (a round reads 1/4096 of the plots, so 8 GiB is only 2 MiB).
//   kyv_miner_round_bench round <dir>        one round only, then the peak RSS
//
// Reads use O_DIRECT (where the file system allows), so neither pass is
// served from the page cache. The scoop changes every pass.
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "kyv/miner/plot_reader.h"
#include "kyv/miner/plot_scan.h"
#include "kyv/miner/round.h"
#include "kyv/poc/plot_file.h"
#include "kyv/platform/system.h"

namespace {

using namespace kyv::miner;
using Clock = std::chrono::steady_clock;

long PeakRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

int Make(const std::string& dir, int gib) {
  std::filesystem::create_directories(dir);
  std::mt19937_64 rng(7);
  std::vector<uint64_t> block(1 << 17);  // 1 MiB
  const uint64_t nonces = 4096;          // 1 GiB per file
  for (int f = 0; f < gib; ++f) {
    const auto name = kyv::poc::FormatPlotFileName({999, f * nonces, nonces});
    std::ofstream out(dir + "/" + name, std::ios::binary);
    for (int mib = 0; mib < 1024; ++mib) {
      for (auto& w : block) w = rng();
      out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
    }
    if (!out) return std::fprintf(stderr, "write failed\n"), 1;
  }
  return 0;
}

double DirectReadOnly(const PlotSet& set, uint32_t scoop, size_t chunk) {
  AlignedBuffer buf = AllocateAligned(chunk + 2 * kDirectAlignment);
  const auto start = Clock::now();
  for (const auto& drive : set.drives) {
    for (const auto& f : drive) {
      auto r = PlotReader::Open(f.path, true);
      if (!r || !(*r)->direct()) std::fprintf(stderr, "note: %s not read with direct I/O\n", f.path.c_str());
      if (!r) continue;
      const uint64_t begin = kyv::poc::ScoopOffset(f.id.nonces, scoop, 0);
      const uint64_t end = begin + f.id.nonces * 64;
      for (uint64_t off = begin; off < end; off += chunk) {
        const uint64_t a = off / kDirectAlignment * kDirectAlignment;
        const uint64_t e = std::min(end, off + chunk);
        const uint64_t ae = (e + kDirectAlignment - 1) / kDirectAlignment * kDirectAlignment;
        (void)(*r)->Read(a, buf.get(), ae - a, e - a);
      }
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double MineRound(const PlotSet& set, uint32_t scoop, HashPool& pool) {
  Logger log;
  std::mutex mu;
  std::condition_variable cv;
  bool done = false;
  RoundParams params;
  params.scoop = scoop;
  params.base_target = 1000;
  const auto start = Clock::now();
  Round round(params, set.drives, RoundOptions{}, pool, log, [](const Found&) {}, [&](const RoundStats&) {
    std::lock_guard lock(mu);
    done = true;
    cv.notify_all();
  });
  std::unique_lock lock(mu);
  cv.wait(lock, [&] { return done; });
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::string(argv[1]) == "make") return Make(argv[2], std::stoi(argv[3]));
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s make <dir> <GiB> | run <dir> [reps] | round <dir>\n", argv[0]);
    return 1;
  }
  PlotSet set = ScanPlotDirs({argv[2]});
  if (set.drives.empty()) return std::fprintf(stderr, "no plot files in %s\n", argv[2]), 1;
  const int repeat = argc > 4 ? std::stoi(argv[4]) : 1;
  const auto files = set.drives[0];
  for (int i = 1; i < repeat; ++i) set.drives[0].insert(set.drives[0].end(), files.begin(), files.end());
  // KYV_BENCH_WORKERS overrides the hashing thread count (default: one per processor).
  const auto env_workers = kyv::platform::GetEnvironmentVariable("KYV_BENCH_WORKERS");
  const unsigned workers = env_workers ? static_cast<unsigned>(std::stoul(*env_workers))
                                       : kyv::platform::LogicalProcessorCount();
  std::printf("plots: %s TiB in %zu files, listed %d times, %u hashing threads\n",
              FormatTiB(set.total_bytes).c_str(), set.dirs.at(0).files.size(), repeat, workers);
  if (std::string(argv[1]) == "round") {
    HashPool pool(workers);
    const double t = MineRound(set, 1234, pool);
    std::printf("round: %.3f s, peak RSS %ld KiB\n", t, PeakRssKiB());
    return 0;
  }
  const int reps = argc > 3 ? std::stoi(argv[3]) : 3;
  HashPool pool(workers);
  double direct_total = 0, round_total = 0;
  for (int i = 0; i < reps; ++i) {
    const uint32_t scoop = static_cast<uint32_t>((i * 997 + 11) % 4096);
    const double d = DirectReadOnly(set, scoop, RoundOptions{}.chunk_bytes);
    const double r = MineRound(set, (scoop + 2048) % 4096, pool);
    std::printf("rep %d: direct read %.3f s, round %.3f s, ratio %.3f\n", i, d, r, d / r);
    direct_total += d;
    round_total += r;
  }
  std::printf("total: direct read %.3f s, round %.3f s, ratio (direct/round) %.3f, peak RSS %ld KiB\n",
              direct_total, round_total, direct_total / round_total, PeakRssKiB());
  return 0;
}
