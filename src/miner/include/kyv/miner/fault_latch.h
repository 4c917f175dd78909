// Turns a stream of repeated failures into one log line per fault.
//
// Failure() logs its message at ERROR level only when the latch is not yet
// tripped; later failures are silent. Success() resets the latch and, when
// it was tripped, logs the recovery line (e.g. "outage resolved.") when one is
// set. Any thread may call either; a mutex orders them.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "kyv/miner/logger.h"

namespace kyv::miner {

class FaultLatch {
 public:
  FaultLatch(Logger& log, std::string recoveryLine) : log_(log), recovery_(std::move(recoveryLine)) {}

  void Failure(std::string_view message) {
    std::lock_guard lock(mu_);
    if (tripped_) return;
    tripped_ = true;
    log_.Error(message);
  }

  void Success() {
    std::lock_guard lock(mu_);
    if (!tripped_) return;
    tripped_ = false;
    if (!recovery_.empty()) log_.Info(recovery_);
  }

 private:
  Logger& log_;
  const std::string recovery_;
  std::mutex mu_;
  bool tripped_ = false;
};

}  // namespace kyv::miner
