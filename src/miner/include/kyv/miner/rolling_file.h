// The log file: `<dir>/kyv-mine.log`, rolled over when the next line would
// take it past the size limit. Rolling renames kyv-mine.log to kyv-mine.1.log,
// kyv-mine.1.log to kyv-mine.2.log and so on, keeping `max_files` files in
// all (the current one included) and deleting the oldest.
//
// Each line is written and flushed at once, so a miner killed at any moment
// leaves at worst a last partial line, and the next start appends after it.
// Open fails when the folder cannot be created or the file cannot be opened;
// a later write or roll failure drops lines and retries at the next line.
//
// Not thread-safe by itself; the Logger's lock serialises its use.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "kyv/miner/log_pattern.h"
#include "kyv/miner/logger.h"
#include "kyv/result.h"

namespace kyv::miner {

class RollingFile {
 public:
  static Result<std::unique_ptr<RollingFile>> Open(std::string dir, uint64_t max_bytes, int max_files);

  void Write(std::string_view line);
  const std::string& path() const { return path_; }

 private:
  RollingFile(std::string dir, uint64_t max_bytes, int max_files);
  bool Reopen();
  void Roll();
  std::string Numbered(int index) const;

  std::string dir_;
  std::string path_;
  uint64_t max_bytes_;
  int max_files_;
  uint64_t size_ = 0;
  std::ofstream out_;
};

std::unique_ptr<LogSink> MakeFileSink(LogPattern pattern, std::unique_ptr<RollingFile> file);

}  // namespace kyv::miner
