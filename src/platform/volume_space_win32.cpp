#include "kyv/platform/volume_space.h"

#include "last_error_win32.h"

namespace kyv::platform {

Result<VolumeSpace> QueryVolumeSpace(const std::string& directory) {
  if (directory.empty()) return Fail("volume space: the path is empty", WindowsCode(ERROR_PATH_NOT_FOUND));
  if (directory.find('\0') != std::string::npos) {
    return Fail("volume space: the path holds a zero byte", WindowsCode(ERROR_INVALID_NAME));
  }
  ULARGE_INTEGER freeForCaller{};
  ULARGE_INTEGER total{};
  ULARGE_INTEGER totalFree{};
  if (!::GetDiskFreeSpaceExW(detail::SystemPath(directory).c_str(), &freeForCaller, &total, &totalFree)) {
    return detail::LastErrorFailure(directory, ::GetLastError());
  }
  VolumeSpace space;
  space.freeForCaller = freeForCaller.QuadPart;
  space.total = total.QuadPart;
  space.totalFree = totalFree.QuadPart;
  return space;
}

}  // namespace kyv::platform
