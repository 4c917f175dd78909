/*
 * Reports a volume's total and free bytes through statvfs, refusing an empty path or one with a
 * zero byte before the call.
 */
#include "kyv/platform/volume_space.h"

#include <sys/statvfs.h>

#include <cerrno>

#include "kyv/platform/posix_text.h"

namespace kyv::platform {

Result<VolumeSpace> QueryVolumeSpace(const std::string& directory) {
  if (directory.empty()) return Fail("volume space: the path is empty", ErrnoCode(ENOENT));
  if (directory.find('\0') != std::string::npos) {
    return Fail("volume space: the path holds a zero byte", ErrnoCode(EINVAL));
  }
  struct statvfs info{};
  int rc;
  do {
    rc = ::statvfs(directory.c_str(), &info);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return posix::Failure(directory);
  // Block counts are in f_frsize units; f_bsize stands in when that is zero.
  const uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  VolumeSpace space;
  // f_bavail leaves out blocks reserved for privileged users, which f_bfree includes.
  space.freeForCaller = static_cast<uint64_t>(info.f_bavail) * unit;
  space.total = static_cast<uint64_t>(info.f_blocks) * unit;
  space.totalFree = static_cast<uint64_t>(info.f_bfree) * unit;
  return space;
}

}  // namespace kyv::platform
