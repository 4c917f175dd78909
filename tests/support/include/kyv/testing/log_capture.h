// Records what a miner::Logger logs, for tests to look at.
//
// `Sink` gives a sink for Logger::AddSink; every sink it gives records into
// this capture, and stays safe to use after the capture is gone. Any thread
// may log and read at once (one lock).
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kyv/miner/logger.h"

namespace kyv::testing {

class LogCapture {
 public:
  struct Line {
    miner::LogLevel level;
    std::string message;
  };

  LogCapture();
  std::unique_ptr<miner::LogSink> Sink() const;

  std::vector<Line> Lines() const;
  std::vector<std::string> Messages() const;
  // "<LEVEL> <message>" for each line, e.g. "ERROR cannot reach the pool".
  std::vector<std::string> Texts() const;
  // Lines whose text ("<LEVEL> <message>") holds fragment.
  size_t Count(std::string_view fragment) const;
  // Waits until Count(fragment) >= n; false after timeout.
  bool WaitFor(std::string_view fragment, size_t n = 1,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  struct Store {
    mutable std::mutex mutex;
    std::vector<Line> lines;
  };
  std::shared_ptr<Store> store_;
};

}  // namespace kyv::testing
