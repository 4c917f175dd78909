// Text that came from the network, made safe to put in a log line.
//
// Whatever a pool sends is shown so that it can neither break the line nor
// pose as one of the miner's own values: C0 and C1 control characters (line
// ends, terminal escapes), DEL and every byte that is not part of well-formed
// UTF-8 are written as `\xNN` (two lower-case hex digits per byte), `=` as
// `\x3d` (log readers look for "name=" markers anywhere in a line) and `\` as
// `\x5c` (so an escape in the text cannot be mistaken for one of ours). All
// other UTF-8 passes unchanged. Texts longer than maxBytes are cut at a
// character boundary and end in "...".
//
// Pure function; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kyv::miner {

inline constexpr size_t kNetTextMax = 200;

std::string NetText(std::string_view text, size_t maxBytes = kNetTextMax);

}  // namespace kyv::miner
