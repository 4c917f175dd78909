#include <dirent.h>

#include <cerrno>
#include <cstring>

#include "kyv/platform/directory.h"
#include "kyv/platform/posix_text.h"

namespace kyv::platform {

Result<std::vector<std::string>> ListDirectory(const std::string& path) {
  if (path.find('\0') != std::string::npos) return posix::Failure(path.substr(0, path.find('\0')), EINVAL);
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) return posix::Failure(path);
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) break;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
  const int error = errno;
  ::closedir(folder);
  if (error != 0) return posix::Failure(path, error);
  return names;
}

}  // namespace kyv::platform
