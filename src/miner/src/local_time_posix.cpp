/*
 * Reads the clock as local broken-down time, all zeros if the conversion fails.
 */
#include <time.h>

#include "kyv/miner/local_time.h"

namespace kyv::miner {

std::tm LocalTimeNow() {
  std::tm out{};
  const time_t now = ::time(nullptr);
  if (::localtime_r(&now, &out) == nullptr) out = std::tm{};
  return out;
}

}  // namespace kyv::miner
