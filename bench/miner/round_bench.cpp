// Whole-round figures for the miner.
//
//   kyv_miner_round_bench make <dir> <GiB>   writes random-byte plot files
//                                            (1 GiB each) for speed and memory
//   kyv_miner_round_bench run <dir> [reps] [repeat]   per repetition: reads
//       every file's scoop run with direct I/O alone, mines a full round over
//       the same files, and runs the same round with hashing off (reads and
//       hand-over only), in an order that rotates between repetitions;
//       prints the times, the ratios direct/round, and how much of the
//       round's reader time went into reads and into waiting for a free
//       buffer; then the median ratio, the ratio of the totals and the peak
//       RSS. `repeat` lists every file that many times, standing in for a
//       larger plot set (a round reads 1/4096 of the plots, so 8 GiB is only
//       2 MiB).
//   kyv_miner_round_bench round <dir> [repeat]   one round only, then the
//                                                peak RSS
//
// The direct-read pass issues the same requests as the round: the same
// chunks with the same alignment, `readsInFlight` of them at once per
// drive on threads started before the clock, each file opened once. Both
// passes use O_DIRECT (where the file system allows) and drop the files from
// the page cache first. The scoop changes every pass.
//
// Environment: KYV_BENCH_WORKERS (hashing threads, default one per
// processor), KYV_BENCH_IN_FLIGHT (reads in flight per drive),
// KYV_BENCH_CHUNK_KIB (read size), KYV_BENCH_PIECE_KIB (hashing task size),
// KYV_BENCH_NICE (how far hashing threads lower their priority),
// KYV_BENCH_POLLERS (idle hashing threads that keep looking for work).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <latch>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench_system.h"
#include "kyv/miner/plot_reader.h"
#include "kyv/miner/plot_scan.h"
#include "kyv/miner/round.h"
#include "kyv/platform/system.h"
#include "kyv/poc/plot_file.h"

namespace {

using namespace kyv::miner;
using Clock = std::chrono::steady_clock;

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

unsigned EnvNumber(const char* name, unsigned fallback) {
  const auto v = kyv::platform::GetEnvironmentVariable(name);
  return v ? static_cast<unsigned>(std::stoul(*v)) : fallback;
}

void DropCaches(const PlotSet& set) {
  std::set<std::string> paths;
  for (const auto& drive : set.drives)
    for (const auto& f : drive) paths.insert(f.path);
  for (const auto& p : paths) kyv::bench::DropFromPageCache(p);
}

// One drive's requests: chunk by chunk, file by file, as a round cuts them.
struct Request {
  size_t file;
  uint64_t offset, length, needed;
};

std::vector<Request> Requests(const std::vector<PlotFile>& files, uint32_t scoop, size_t chunk) {
  std::vector<Request> out;
  for (size_t i = 0; i < files.size(); ++i) {
    const uint64_t begin = kyv::poc::ScoopOffset(files[i].id.nonces, scoop, 0);
    const uint64_t end = begin + files[i].id.nonces * kyv::poc::kScoopSize;
    for (uint64_t off = begin; off < end; off += chunk) {
      const uint64_t a = off / kDirectAlignment * kDirectAlignment;
      const uint64_t e = std::min(end, off + chunk);
      const uint64_t ae = (e + kDirectAlignment - 1) / kDirectAlignment * kDirectAlignment;
      out.push_back({i, a, ae - a, e - a});
    }
  }
  return out;
}

struct OpenFile {
  std::once_flag once;
  std::unique_ptr<PlotReader> reader;
};

double DirectReadOnly(const PlotSet& set, uint32_t scoop, const RoundOptions& opt) {
  DropCaches(set);
  const unsigned inFlight = std::max(1u, opt.readsInFlight);
  std::vector<std::vector<Request>> requests;
  std::vector<std::unique_ptr<OpenFile[]>> open;
  for (const auto& drive : set.drives) {
    requests.push_back(Requests(drive, scoop, opt.chunkBytes));
    open.push_back(std::make_unique<OpenFile[]>(drive.size()));
  }
  std::vector<std::atomic<size_t>> next(set.drives.size());
  std::latch start(1);
  std::latch finished(static_cast<std::ptrdiff_t>(set.drives.size() * inFlight));
  std::atomic<bool> warned{false};
  std::vector<std::thread> threads;
  for (size_t d = 0; d < set.drives.size(); ++d) {
    for (unsigned t = 0; t < inFlight; ++t) {
      threads.emplace_back([&, d] {
        AlignedBuffer buf = AllocateAligned(opt.chunkBytes + 2 * kDirectAlignment);
        start.wait();
        for (size_t i; (i = next[d].fetch_add(1)) < requests[d].size();) {
          const Request& r = requests[d][i];
          OpenFile& f = open[d][r.file];
          std::call_once(f.once, [&] {
            auto reader = PlotReader::Open(set.drives[d][r.file].path, true);
            if (reader) f.reader = std::move(*reader);
          });
          if (!f.reader) continue;
          if (!f.reader->direct() && !warned.exchange(true)) std::fprintf(stderr, "note: no direct I/O\n");
          (void)f.reader->Read(r.offset, buf.get(), r.length, r.needed);
        }
        finished.count_down();
      });
    }
  }
  const auto t0 = Clock::now();
  start.count_down();
  finished.wait();
  open.clear();  // closes the files, as a round does
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  for (auto& t : threads) t.join();
  return seconds;
}

struct RoundTime {
  double seconds = 0;
  RoundStats stats;
};

RoundTime MineRound(const PlotSet& set, uint32_t scoop, HashPool& pool, const RoundOptions& opt) {
  DropCaches(set);
  Logger log;
  std::mutex mu;
  std::condition_variable cv;
  bool done = false;
  RoundStats stats;
  RoundParams params;
  params.scoop = scoop;
  params.baseTarget = 1000;
  const auto start = Clock::now();
  Round round(params, set.drives, opt, pool, log, [](const Found&) {}, [&](const RoundStats& s) {
    std::lock_guard lock(mu);
    stats = s;
    done = true;
    cv.notify_all();
  });
  std::unique_lock lock(mu);
  cv.wait(lock, [&] { return done; });
  return {std::chrono::duration<double>(Clock::now() - start).count(), stats};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::string(argv[1]) == "make") return Make(argv[2], std::stoi(argv[3]));
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s make <dir> <GiB> | run <dir> [reps] [repeat] | round <dir> [repeat]\n", argv[0]);
    return 1;
  }
  const bool roundOnly = std::string(argv[1]) == "round";
  PlotSet set = ScanPlotDirs({argv[2]});
  if (set.drives.empty()) return std::fprintf(stderr, "no plot files in %s\n", argv[2]), 1;
  const int repeatArg = roundOnly ? 3 : 4;
  const int repeat = argc > repeatArg ? std::stoi(argv[repeatArg]) : 1;
  const auto files = set.drives[0];
  for (int i = 1; i < repeat; ++i) set.drives[0].insert(set.drives[0].end(), files.begin(), files.end());

  RoundOptions opt;
  opt.readsInFlight = EnvNumber("KYV_BENCH_IN_FLIGHT", opt.readsInFlight);
  opt.chunkBytes = size_t{EnvNumber("KYV_BENCH_CHUNK_KIB", static_cast<unsigned>(opt.chunkBytes >> 10))} << 10;
  opt.hashPieceBytes =
      size_t{EnvNumber("KYV_BENCH_PIECE_KIB", static_cast<unsigned>(opt.hashPieceBytes >> 10))} << 10;
  const unsigned workers = EnvNumber("KYV_BENCH_WORKERS", kyv::platform::LogicalProcessorCount());
  HashPool::Options poolOptions;
  poolOptions.hashNice = static_cast<int>(EnvNumber("KYV_BENCH_NICE", poolOptions.hashNice));
  poolOptions.pollers = EnvNumber("KYV_BENCH_POLLERS", poolOptions.pollers);
  std::printf("plots: %s TiB in %zu files, listed %d times, %u hashing threads (nice +%d, %u polling), %u reads "
              "of %zu KiB in flight per drive\n",
              FormatTiB(set.totalBytes).c_str(), set.dirs.at(0).files.size(), repeat, workers, poolOptions.hashNice,
              poolOptions.pollers, opt.readsInFlight, opt.chunkBytes >> 10);
  HashPool pool(workers, poolOptions);
  if (roundOnly) {
    const double t = MineRound(set, 1234, pool, opt).seconds;
    std::printf("round: %.3f s, peak RSS %ld KiB\n", t, kyv::bench::PeakRssKiB());
    return 0;
  }
  const int reps = argc > 3 ? std::stoi(argv[3]) : 3;
  RoundOptions readOnly = opt;
  readOnly.hash = false;
  const double readers = static_cast<double>(set.drives.size() * std::max(1u, opt.readsInFlight));
  double directTotal = 0, roundTotal = 0, unhashedTotal = 0;
  std::vector<double> ratios, unhashedRatios;
  for (int i = 0; i < reps; ++i) {
    // Each pass reads its own scoop, so none finds another's data in a cache
    // below the page cache.
    const uint32_t scoop = static_cast<uint32_t>((i * 997 + 11) % 4096);
    double d = 0;
    RoundTime r, u;
    for (int k = 0; k < 3; ++k) {
      switch ((i + k) % 3) {
        case 0: d = DirectReadOnly(set, scoop, opt); break;
        case 1: r = MineRound(set, (scoop + 1365) % 4096, pool, opt); break;
        default: u = MineRound(set, (scoop + 2730) % 4096, pool, readOnly); break;
      }
    }
    const double busy = readers * static_cast<double>(r.stats.elapsedUs);
    std::printf("rep %d: direct read %.4f s, round %.4f s (ratio %.3f), round without hashing %.4f s (ratio %.3f); "
                "round's readers %.0f%% in reads, %.0f%% waiting for a buffer\n",
                i, d, r.seconds, d / r.seconds, u.seconds, d / u.seconds,
                100.0 * static_cast<double>(r.stats.readingUs) / busy,
                100.0 * static_cast<double>(r.stats.bufferWaitUs) / busy);
    directTotal += d;
    roundTotal += r.seconds;
    unhashedTotal += u.seconds;
    ratios.push_back(d / r.seconds);
    unhashedRatios.push_back(d / u.seconds);
  }
  std::printf("total: direct read %.3f s, round %.3f s, ratio (direct/round) %.3f, median ratio %.3f; "
              "without hashing %.3f s, ratio %.3f, median %.3f; peak RSS %ld KiB\n",
              directTotal, roundTotal, directTotal / roundTotal, Median(ratios), unhashedTotal,
              directTotal / unhashedTotal, Median(unhashedRatios), kyv::bench::PeakRssKiB());
  return 0;
}
