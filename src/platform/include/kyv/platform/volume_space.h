// Free and total space of the volume that holds a directory.
//
// Any directory of the volume serves. Fails for the empty path, a path that
// holds a zero byte, a missing path or one that cannot be queried; the message
// names the path and gives the system's text. No state; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "kyv/result.h"

namespace kyv::platform {

struct VolumeSpace {
  uint64_t freeForCaller = 0;  // bytes the calling user may still use
  uint64_t total = 0;          // size of the volume
  uint64_t totalFree = 0;      // free bytes, including those reserved
};

Result<VolumeSpace> QueryVolumeSpace(const std::string& directory);

}  // namespace kyv::platform
