// Prints "\r{name}: {done} nonces done, ({rate} nonces/min)" every quarter
// second from a thread of its own while a plot job runs, reading counters
// the producer updates; Now() has it print at once (when a batch is
// complete, so the line never lags behind the progress record). Finish() prints the last progress line and the
// summary line; Stop() (or the destructor) ends it without a summary.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace kyv::plotter {

class ProgressLine {
 public:
  // `base` nonces were done before this run; `produced` counts this run's.
  ProgressLine(std::FILE* out, std::string name, uint64_t base, const std::atomic<uint64_t>& produced);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Now();
  void Finish(const std::string& fileName);
  void Stop();

 private:
  void Print();
  void Loop();

  std::FILE* out_;
  std::string name_;
  uint64_t base_;
  const std::atomic<uint64_t>& produced_;
  std::chrono::steady_clock::time_point started_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool stop_ = false;
  bool now_ = false;
  std::thread thread_;
};

}  // namespace kyv::plotter
