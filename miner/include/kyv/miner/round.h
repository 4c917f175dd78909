// One mining round: scoop `scoop` of every plot file, hashed against the
// round's generation signature, best deadlines reported as they are found.
//
// The constructor starts one reader thread per drive; hashing runs on the
// shared HashPool. A reader takes its drive's files one after the other and
// reads the file's scoop run (nonces * 64 bytes) through a small set of
// fixed-size buffers (pool threads + 2 per drive), so memory is bounded by
// drives * buffers * chunk size whatever the plot size; each filled buffer
// becomes a pool task that finds its lowest hit with the best SIMD variant
// and gives the buffer back.
//
// on_found is called (from a hashing thread) whenever an account's best
// deadline of this round improves. on_done is called once, from the thread
// that finishes the last piece of work, when the whole round has been read;
// it is not called for an abandoned round. A file that cannot be opened or
// read is logged and skipped. Abandon() returns at once; the threads stop at
// their next buffer. The destructor abandons and joins. Abandon and Done may
// be called from any thread; the callbacks must not destroy the Round. The
// destructor also waits for the round's tasks still queued in the pool, so
// the pool must outlive the Round.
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
  uint64_t base_target = 1;
  uint32_t scoop = 0;
};

struct RoundOptions {
  size_t chunk_bytes = size_t{2} << 20;  // scoop data per buffer
  unsigned buffers_per_drive = 0;        // 0: pool threads + 2
  bool direct_io = true;
};

struct Found {
  uint64_t height = 0;
  uint64_t account = 0;
  uint64_t nonce = 0;
  uint64_t deadline = 0;
  std::string plot_file;  // file name, for X-Plotfile
};

struct RoundStats {
  uint64_t bytes_read = 0;  // scoop data, without alignment slack
  uint64_t elapsed_us = 0;
};

class Round {
 public:
  using OnFound = std::function<void(const Found&)>;
  using OnDone = std::function<void(const RoundStats&)>;

  Round(RoundParams params, std::vector<std::vector<PlotFile>> drives, RoundOptions options, HashPool& pool,
        Logger& log, OnFound on_found, OnDone on_done);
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
