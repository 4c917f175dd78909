// DiskUsage: the space of the volume that holds a directory.
//
// Every call makes a fresh query through the platform layer; nothing is
// cached. A failed query (missing or empty path, a path with a zero byte, no
// medium, no access) gives three zeros, which callers read as no usable space.
// No state; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace kyv::gui {

struct DiskStatus {
  std::uint64_t All = 0;   // total size of the volume
  std::uint64_t Used = 0;  // total free bytes, also those the caller may not use
  std::uint64_t Free = 0;  // free bytes available to the calling user
};

DiskStatus DiskUsage(const std::string& path);

}  // namespace kyv::gui
