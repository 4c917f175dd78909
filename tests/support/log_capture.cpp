/*
 * Keeps logged lines in one store that the capture and the sinks it hands out own jointly. A sink
 * appends under the store's mutex; the readers take a copy under the same mutex, then format or
 * search that copy without holding it. Waiting is done by polling such copies.
 */
#include "kyv/testing/log_capture.h"

#include <thread>

namespace kyv::testing {
namespace {

std::string Text(const LogCapture::Line& line) {
  return std::string(miner::LogLevelName(line.level)) + " " + line.message;
}

}  // namespace

LogCapture::LogCapture() : store_(std::make_shared<Store>()) {}

std::unique_ptr<miner::LogSink> LogCapture::Sink() const {
  class Recorder final : public miner::LogSink {
   public:
    explicit Recorder(std::shared_ptr<Store> store) : store_(std::move(store)) {}
    void Write(const miner::LogRecord& record) override {
      std::lock_guard lock(store_->mutex);
      // The message is copied into a string of the line's own, so the line needs nothing from the
      // record once Write has returned.
      store_->lines.push_back({record.level, std::string(record.message)});
    }

   private:
    std::shared_ptr<Store> store_;
  };
  return std::make_unique<Recorder>(store_);
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(store_->mutex);
  return store_->lines;
}

std::vector<std::string> LogCapture::Messages() const {
  std::vector<std::string> messages;
  for (const Line& line : Lines()) messages.push_back(line.message);
  return messages;
}

std::vector<std::string> LogCapture::Texts() const {
  std::vector<std::string> texts;
  for (const Line& line : Lines()) texts.push_back(Text(line));
  return texts;
}

size_t LogCapture::Count(std::string_view fragment) const {
  size_t n = 0;
  // A line counts once however often the fragment occurs in it.
  for (const Line& line : Lines()) n += Text(line).find(fragment) != std::string::npos;
  return n;
}

bool LogCapture::WaitFor(std::string_view fragment, size_t n, std::chrono::milliseconds timeout) const {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // The count is tested before the time, so a zero timeout still gets one look and n = 0 succeeds
  // at once.
  while (Count(fragment) < n) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace kyv::testing
