// POSIX has no share modes that keep other processes from a file: the tools
// are written (a new file renamed over the name) and nothing is held.
#include "kyv/platform/files.h"
#include "kyv/platform/held_file.h"

namespace kyv::platform {

Status WriteAndHoldFile(const std::string& path, std::string_view bytes, unsigned mode) {
  return ReplaceFileWithMode(path, bytes, mode);
}

void ReleaseHeldFile(const std::string&) {}

}  // namespace kyv::platform
