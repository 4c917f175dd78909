#include <sys/stat.h>

#include <cerrno>

#include "kyv/miner/file_info.h"
#include "kyv/platform/posix_text.h"

namespace kyv::miner {

Result<FileInfo> StatPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return platform::posix::Failure(path, errno);
  FileInfo info;
  info.isRegular = S_ISREG(st.st_mode);
  info.isDirectory = S_ISDIR(st.st_mode);
  info.size = static_cast<uint64_t>(st.st_size);
  info.device = static_cast<uint64_t>(st.st_dev);
  info.fileId = static_cast<uint64_t>(st.st_ino);
  info.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return info;
}

bool IsMissing(const Error& err) {
  return err.code == ErrnoCode(ENOENT) || err.code == ErrnoCode(ENOTDIR);
}

}  // namespace kyv::miner
