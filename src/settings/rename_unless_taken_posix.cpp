// renameat2 with RENAME_NOREPLACE; where the file system does not know it, a
// hard link (which fails on an existing name) and the removal of the old name.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "kyv/platform/posix_text.h"
#include "rename_unless_taken.h"

namespace kyv::settings {

Result<bool> RenameUnlessTaken(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) return platform::posix::Failure(from);
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return false;
    return platform::posix::Failure(from);
  }
  if (::unlink(from.c_str()) != 0) {
    const int error = errno;
    (void)::unlink(to.c_str());
    return platform::posix::Failure(from, error);
  }
  return true;
}

}  // namespace kyv::settings
