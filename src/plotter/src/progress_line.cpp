// Periodic progress output of a plot job.
#include "progress_line.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "kyv/platform/console.h"

namespace kyv::plotter {
namespace {

// Shows a job's progress from a thread that wakes every quarter second, reading a counter the
// producer advances. The constructor prints once before the thread starts, and Stop and Finish
// join it before they print, so two threads never write the line together. Whichever of the two
// comes first sets stop_ under the mutex, and later calls, the destructor's included, do nothing.
uint64_t PerMinute(uint64_t count, double seconds) {
  return seconds > 0 ? static_cast<uint64_t>(static_cast<double>(count) * 60.0 / seconds) : 0;
}

}  // namespace

ProgressLine::ProgressLine(std::FILE* out, std::string name, uint64_t base,
                           const std::atomic<uint64_t>& produced)
    : out_(out), name_(std::move(name)), base_(base), produced_(produced),
      started_(std::chrono::steady_clock::now()) {
  Print();
  try {
    thread_ = std::thread([this] { Loop(); });
  } catch (const std::system_error&) {
    // Without the thread only the first and last lines appear; plotting goes on.
  }
}

ProgressLine::~ProgressLine() { Stop(); }

void ProgressLine::Print() {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  const uint64_t produced = produced_.load(std::memory_order_relaxed);
  platform::WriteText(out_, "\r" + name_ + ": " + std::to_string(base_ + produced) + " nonces done, (" +
                                std::to_string(PerMinute(produced, seconds)) + " nonces/min)");
  std::fflush(out_);
}

void ProgressLine::Loop() {
  std::unique_lock<std::mutex> lock(mu_);
  while (!cv_.wait_for(lock, std::chrono::milliseconds(250), [this] { return stop_ || now_; }) || !stop_) {
    now_ = false;
    Print();
  }
}

void ProgressLine::Now() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    now_ = true;
  }
  cv_.notify_all();
}

void ProgressLine::Stop() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (stop_) return;
    stop_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
  platform::WriteText(out_, "\n");
  std::fflush(out_);
}

void ProgressLine::Finish(const std::string& fileName) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (stop_) return;
    stop_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
  Print();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  const uint64_t produced = produced_.load(std::memory_order_relaxed);
  char took[32];
  const auto [end, ec] = std::to_chars(took, took + sizeof took, seconds, std::chars_format::fixed, 1);
  platform::WriteText(out_, "\nFinished " + fileName + ": " + std::to_string(produced) + " nonces in " +
                                std::string(took, ec == std::errc() ? end : took) +
                                " s, average " + std::to_string(PerMinute(produced, seconds)) + " nonces/min\n");
  std::fflush(out_);
}

}  // namespace kyv::plotter
