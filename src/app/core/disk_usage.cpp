#include "core/disk_usage.h"

#include "kyv/platform/volume_space.h"

namespace kyv::gui {

DiskStatus DiskUsage(const std::string& path) {
  DiskStatus status;
  // The platform cannot pass a path with a zero byte on; it would name a
  // different directory, so such a path counts as a failed query.
  if (path.find('\0') != std::string::npos) return status;
  const Result<kyv::platform::VolumeSpace> space = kyv::platform::QueryVolumeSpace(path);
  if (!space.ok()) return status;
  status.All = space->total;
  status.Used = space->totalFree;
  status.Free = space->freeForCaller;
  return status;
}

}  // namespace kyv::gui
