// The current local time broken down, for log lines (localtime_r on POSIX,
// localtime_s on Windows). Any thread; on failure the fields are all zero.
#pragma once

#include <ctime>

namespace kyv::miner {

std::tm LocalTimeNow();

}  // namespace kyv::miner
