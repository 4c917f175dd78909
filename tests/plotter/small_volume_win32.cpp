#include "small_volume.h"

namespace kyv::testing {

// Windows mounts no file system of a given size for one process without a
// virtual disk, which needs the administrator: the tests that want one skip.
SmallVolume::SmallVolume(Kind, uint64_t) : why_("no small volume of its own on Windows") {}

SmallVolume::~SmallVolume() = default;

}  // namespace kyv::testing
