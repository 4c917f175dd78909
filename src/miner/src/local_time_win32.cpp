/*
 * Converts the current time with localtime_s; a nonzero return gives an all-zero result.
 */
#include <time.h>

#include "kyv/miner/local_time.h"

namespace kyv::miner {

std::tm LocalTimeNow() {
  std::tm out{};
  const time_t now = ::time(nullptr);
  if (::localtime_s(&out, &now) != 0) out = std::tm{};
  return out;
}

}  // namespace kyv::miner
