// A log sink that keeps "LEVEL message" lines for tests to look at.
#pragma once

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kyv/miner/logger.h"

namespace kyv::testing {

struct LogLines : miner::LogSink {
  void Write(const miner::LogRecord& r) override {
    std::lock_guard lock(mu);
    lines.push_back(std::string(miner::LogLevelName(r.level)) + " " + std::string(r.message));
  }
  std::vector<std::string> Get() {
    std::lock_guard lock(mu);
    return lines;
  }
  size_t Count(const std::string& fragment) {
    std::lock_guard lock(mu);
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(fragment) != std::string::npos;
    }));
  }
  // Waits up to about ten seconds for n lines holding the fragment.
  bool WaitFor(const std::string& fragment, size_t n = 1) {
    for (int i = 0; i < 1000; ++i) {
      if (Count(fragment) >= n) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::mutex mu;
  std::vector<std::string> lines;
};

}  // namespace kyv::testing
