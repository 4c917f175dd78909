// One mining round: scoop `scoop` of every plot file, hashed against the
// round's generation signature, best deadlines reported as they are found.
//
// Each drive's scoop runs (nonces * 64 bytes per file) are cut into reads of
// at most chunkBytes, taken in order by `readsInFlight` reader tasks on
// the pool's reader threads, so that the drive always has that many requests
// queued and never idles between them. A file is opened by the first reader
// that needs it and closed after its last read. Reads land in a fixed set of
// buffers per drive, so memory is bounded by drives * buffers * chunk size
// whatever the plot size. A filled buffer is cut into hashing tasks of
// hashPieceBytes for the pool's hashing threads (best SIMD variant), so a
// buffer is hashed by many threads at once and the last read of a round is
// followed by only a short tail of hashing; the buffer goes back when all its
// pieces are done.
//
// onFound is called (from a hashing thread) whenever an account's best
// deadline of this round improves. onDone is called once, from the thread
// that finishes the last piece of work, when the whole round has been read;
// it is not called for an abandoned round. A file that cannot be opened or
// read is logged once and skipped. Abandon() returns at once; the readers stop
// at their next read. Abandon and Done may be called from any thread; the
// callbacks must not destroy the Round. The destructor abandons and waits for
// the round's reader and hashing tasks, so the pool must outlive the Round.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kyv/miner/hash_pool.h"
#include "kyv/miner/logger.h"
#include "kyv/miner/plot_scan.h"
#include "kyv/poc/mining.h"

namespace kyv::miner {

struct RoundParams {
  uint64_t height = 0;
  poc::Gensig gensig{};
  uint64_t baseTarget = 1;
  uint32_t scoop = 0;
};

struct RoundOptions {
  size_t chunkBytes = size_t{2} << 20;         // scoop data per read (and buffer)
  unsigned readsInFlight = 4;                 // per drive
  unsigned buffersPerDrive = 0;               // 0: 2 * readsInFlight + 2
  size_t hashPieceBytes = size_t{512} << 10;  // scoop data per hashing task
  bool directIo = true;
  bool hash = true;  // false: read and hand over only (benchmarks separate the two)
};

struct Found {
  uint64_t height = 0;
  uint64_t account = 0;
  uint64_t nonce = 0;
  uint64_t deadline = 0;
  std::string plotFile;  // file name, for X-Plotfile
  std::string plotPath;  // directory and name, for the log
};

struct RoundStats {
  uint64_t bytesRead = 0;  // scoop data, without alignment slack
  uint64_t elapsedUs = 0;
  // Summed over the round's readers: time inside reads, and time waiting for
  // a free buffer (hashing behind); with readsInFlight readers per drive,
  // readingUs near readers * elapsedUs means the drives never idled.
  uint64_t readingUs = 0;
  uint64_t bufferWaitUs = 0;
};

class Round {
 public:
  using OnFound = std::function<void(const Found&)>;
  using OnDone = std::function<void(const RoundStats&)>;

  Round(RoundParams params, std::vector<std::vector<PlotFile>> drives, RoundOptions options, HashPool& pool,
        Logger& log, OnFound onFound, OnDone onDone);
  ~Round();
  Round(const Round&) = delete;
  Round& operator=(const Round&) = delete;

  void Abandon();
  bool Done() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kyv::miner
