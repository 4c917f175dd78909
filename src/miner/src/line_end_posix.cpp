/*
 * Ends log lines with a bare line feed.
 */
#include "kyv/miner/line_end.h"

namespace kyv::miner {

const char* const kLineEnd = "\n";

}  // namespace kyv::miner
