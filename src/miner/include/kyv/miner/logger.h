// The miner's logger: one call per event, rendered to every sink.
//
// A Logger owns its sinks. Sinks are added before the logger is shared; after
// that, Log may be called from any thread: one lock keeps lines whole and in
// the same order in every sink. A sink that fails (closed standard output, a
// full disk) drops the line; logging never fails the caller. A sink may say
// that it has started to drop lines, or writes again (TakeNotice): the
// logger passes that on once, as a warning, to every other sink.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kyv/miner/log_pattern.h"

namespace kyv::miner {

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogRecord& record) = 0;
  // A warning about this sink itself for the other sinks, taken after each
  // Write; empty when there is none. Called under the logger's lock.
  virtual std::string TakeNotice() { return {}; }
};

// Renders each record with a pattern and hands the text to a writer.
class PatternSink : public LogSink {
 public:
  using Writer = std::function<void(std::string_view)>;
  PatternSink(LogPattern pattern, Writer writer);
  void Write(const LogRecord& record) override;

 private:
  LogPattern pattern_;
  Writer writer_;
};

// Writes to the process's standard output.
std::unique_ptr<LogSink> MakeConsoleSink(LogPattern pattern);

class Logger {
 public:
  void AddSink(std::unique_ptr<LogSink> sink);

  void Log(LogLevel level, std::string_view message);
  void Error(std::string_view m) { Log(LogLevel::kError, m); }
  void Warn(std::string_view m) { Log(LogLevel::kWarn, m); }
  void Info(std::string_view m) { Log(LogLevel::kInfo, m); }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<LogSink>> sinks_;
};

}  // namespace kyv::miner
