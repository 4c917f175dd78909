/*
 * Stamps a message with time and level and hands it to the sinks in the order they were added.
 * PatternSink turns the record into text and passes that to its writer.
 */
#include "kyv/miner/logger.h"

#include "kyv/miner/local_time.h"
#include "kyv/platform/console.h"

namespace kyv::miner {

PatternSink::PatternSink(LogPattern pattern, Writer writer)
    : pattern_(std::move(pattern)), writer_(std::move(writer)) {}

void PatternSink::Write(const LogRecord& record) {
  std::string line;
  pattern_.Render(record, line);
  writer_(line);
}

std::unique_ptr<LogSink> MakeConsoleSink(LogPattern pattern) {
  return std::make_unique<PatternSink>(std::move(pattern),
                                       [](std::string_view text) { platform::WriteStandardOutput(text); });
}

void Logger::AddSink(std::unique_ptr<LogSink> sink) {
  std::lock_guard lock(mutex_);
  sinks_.push_back(std::move(sink));
}

void Logger::Log(LogLevel level, std::string_view message) {
  LogRecord record;
  record.time = LocalTimeNow();
  record.level = level;
  record.message = message;
  // Held until all sinks are done, so records from several threads reach them one at a time.
  std::lock_guard lock(mutex_);
  for (auto& sink : sinks_) sink->Write(record);
  // A second pass lets every sink receive the message before any warning about another sink. The
  // sink that gave the notice is left out.
  for (auto& sink : sinks_) {
    const std::string notice = sink->TakeNotice();
    if (notice.empty()) continue;
    LogRecord warning = record;
    warning.level = LogLevel::kWarn;
    warning.message = notice;
    for (auto& other : sinks_)
      if (other != sink) other->Write(warning);
  }
}

}  // namespace kyv::miner
