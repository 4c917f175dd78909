/*
 * Returns the answer of gethostname, zero-terminated even when cut, or an empty string on failure.
 */
#include <unistd.h>

#include "kyv/miner/host_name.h"

namespace kyv::miner {

std::string HostName() {
  char buf[256] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return "";
  return buf;
}

}  // namespace kyv::miner
