// File status for the plot scan: type, size, the device a file lives on
// (st_dev on POSIX, the volume serial number on Windows), which groups plot
// files by drive, and the file's number on that device (the inode on POSIX,
// the file index on Windows): device and number together name one file or
// folder, whatever path leads to it; and the time of its last change
// (on the system's own clock, compared only for equality). Stateless; any
// thread. Failures carry the system's message.
#pragma once

#include <cstdint>
#include <string>

#include "kyv/result.h"

namespace kyv::miner {

struct FileInfo {
  bool isRegular = false;
  bool isDirectory = false;
  uint64_t size = 0;
  uint64_t device = 0;
  uint64_t fileId = 0;
  int64_t modified = 0;
};

Result<FileInfo> StatPath(const std::string& path);

// True when err, a failure of StatPath, says that nothing is at the path.
bool IsMissing(const Error& err);

}  // namespace kyv::miner
