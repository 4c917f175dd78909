// The mining loop: polls the pool, runs one Round per block, submits.
//
// Run() scans the plot directories (logging one capacity line per directory
// and the total), then polls getMiningInfo at the settings' interval (milliseconds).
// A new generation signature abandons the running round at once, rescans the
// directories (logging the capacity lines again when anything changed, and
// the warnings the scan before did not give) and starts the next round. Pool outages are one error line per request kind
// (getMiningInfo, submitNonce) until that kind's "outage resolved." line;
// malformed answers (a base target of 0 among them: such a round is not
// mined) are one error line until a good answer; no fault ends the loop.
// Run returns 1 at once when the URL cannot be used, and 0 after Stop().
//
// Run is called on one thread; Stop may be called from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "kyv/miner/logger.h"
#include "kyv/miner/pool_limits.h"
#include "kyv/miner/settings.h"

namespace kyv::miner {

class Miner {
 public:
  Miner(Settings settings, Logger& log, PoolLimits limits = {})
      : settings_(std::move(settings)), log_(log), limits_(limits) {}

  int Run();
  void Stop();

 private:
  bool WaitFor(int64_t ms);  // false once stopped

  Settings settings_;
  Logger& log_;
  PoolLimits limits_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool stop_ = false;
};

// "round finished: roundtime=..ms, speed=..MiB/s" for the given figures.
std::string RoundFinishedMessage(uint64_t bytes, uint64_t elapsedUs);

}  // namespace kyv::miner
