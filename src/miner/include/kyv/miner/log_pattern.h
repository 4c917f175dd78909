// The log line pattern language and its renderer.
//
// A pattern is literal text with placeholders: `{d(FMT)}` the local time in
// strftime form (`{d}` alone: "%Y-%m-%dT%H:%M:%S"), `{l}` the level, `{m}`
// the message, `{n}` the platform's line end, and `{(...)}` a group holding a
// nested pattern. Every placeholder may carry a format after a colon,
// `{X:W.P}`: W pads what X renders with blanks on the right to at least W
// characters (a leading '>' pads on the left instead), P cuts it to at most P
// characters; both are optional. A backslash takes the next character
// literally. Long names (`date`, `level`, `message`) are accepted too.
// Characters are counted as UTF-8 code points.
//
// LogPattern::Compile reports an unknown placeholder, an unclosed brace or
// parenthesis or a bad format as an error value; it never crashes on any
// input. A compiled pattern is immutable and may be rendered from any thread.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kyv/result.h"

namespace kyv::miner {

enum class LogLevel { kError, kWarn, kInfo, kDebug, kTrace };

// "ERROR", "WARN", "INFO", "DEBUG" or "TRACE".
const char* LogLevelName(LogLevel level);

struct LogRecord {
  std::tm time{};  // local time of the event
  LogLevel level = LogLevel::kInfo;
  std::string_view message;
};

class LogPattern {
 public:
  struct Node;

  static Result<LogPattern> Compile(std::string_view pattern);

  // Appends the rendering of record to out.
  void Render(const LogRecord& record, std::string& out) const;
  std::string Render(const LogRecord& record) const;

 private:
  std::shared_ptr<const std::vector<Node>> nodes_;
};

}  // namespace kyv::miner
