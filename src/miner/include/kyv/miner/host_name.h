// This machine's host name, for the X-Minername header (gethostname on
// POSIX, GetComputerNameExW on Windows). Any thread; "" on failure.
#pragma once

#include <string>

namespace kyv::miner {

std::string HostName();

}  // namespace kyv::miner
