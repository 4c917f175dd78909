#include "kyv/miner/line_end.h"

namespace kyv::miner {

// Log lines reach the console and the log file as raw bytes (no text-mode
// translation), so the pair is written as it is.
const char* const kLineEnd = "\r\n";

}  // namespace kyv::miner
