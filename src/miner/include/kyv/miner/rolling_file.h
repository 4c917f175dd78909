// The log file: `<dir>/kyv-mine.log`, rolled over when the next line would
// take it past the size limit. Rolling renames kyv-mine.log to kyv-mine.1.log,
// kyv-mine.1.log to kyv-mine.2.log and so on, keeping `maxFiles` files in
// all (the current one included) and deleting the oldest.
//
// Each line is written and flushed at once, so a miner killed at any moment
// leaves at worst a last partial line, and the next start appends after it.
// Open fails when the folder cannot be created or the file cannot be opened;
// a later write or roll failure (a full disk) drops lines and retries at the
// next line. The first dropped line, and the first line written after drops,
// leave a notice (TakeNotice) that the file sink hands to the logger, which
// tells the other sinks: said once, not once a line.
//
// Not thread-safe by itself; the Logger's lock serialises its use.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "kyv/miner/log_pattern.h"
#include "kyv/miner/logger.h"
#include "kyv/result.h"

namespace kyv::miner {

class RollingFile {
 public:
  static Result<std::unique_ptr<RollingFile>> Open(std::string dir, uint64_t maxBytes, int maxFiles);

  void Write(std::string_view line);
  const std::string& path() const { return path_; }
  // The notice left by the last Write, if any; empty afterwards.
  std::string TakeNotice() { return std::exchange(notice_, std::string()); }

 private:
  RollingFile(std::string dir, uint64_t maxBytes, int maxFiles);
  int Reopen();  // 0, or the errno of the failed open
  void Dropped(int error);
  void Written();
  void Roll();
  std::string Numbered(int index) const;

  std::string dir_;
  std::string path_;
  uint64_t maxBytes_;
  int maxFiles_;
  uint64_t size_ = 0;
  std::ofstream out_;
  bool dropping_ = false;
  uint64_t dropped_ = 0;
  std::string notice_;
};

// The largest log file size, in MiB (1 TiB); the settings give it in MiB.
inline constexpr uint64_t kMaxLogFileMiB = uint64_t{1} << 20;
// The settings' log file size in bytes. A size above kMaxLogFileMiB, whose bytes could
// pass 64 bits and wrap, is cut to it, and `warning` says so (it is left
// alone otherwise). Sizes of 0 or less are the settings' business; here they
// give the smallest limit, 1 MiB.
uint64_t LogFileLimitBytes(int64_t mib, std::string& warning);

std::unique_ptr<LogSink> MakeFileSink(LogPattern pattern, std::unique_ptr<RollingFile> file);

}  // namespace kyv::miner
