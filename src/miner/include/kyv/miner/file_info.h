// File status for the plot scan: type, size and the device a file lives on
// (st_dev on POSIX, the volume serial number on Windows), which groups plot
// files by drive. Stateless; any thread. Failures carry the system's message.
#pragma once

#include <cstdint>
#include <string>

#include "kyv/result.h"

namespace kyv::miner {

struct FileInfo {
  bool is_regular = false;
  bool is_directory = false;
  uint64_t size = 0;
  uint64_t device = 0;
};

Result<FileInfo> StatPath(const std::string& path);

}  // namespace kyv::miner
