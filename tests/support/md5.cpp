#include "kyv/testing/md5.h"

#include "kyv/platform/files.h"

namespace kyv::testing {

std::string Md5OfFile(const std::string& path) {
  const Result<std::string> bytes = platform::ReadWholeFile(path);
  if (!bytes.ok()) return {};
  return Md5Hex({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()});
}

}  // namespace kyv::testing
