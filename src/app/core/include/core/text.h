// Text helpers: cutting a value out of a log line, showing a byte count.
//
// Pure functions without state; any thread. Neither fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kyv/settings/utf8.h"

namespace kyv::gui {

// The bytes of a text as valid UTF-8, each invalid byte becoming U+FFFD.
using kyv::settings::ValidUtf8;

// The part of `text` between the first `start` and the first `end` after it,
// all three re-encoded with ValidUtf8 first. Empty when `start` does not
// occur or no `end` follows it; an empty `start` matches at the beginning and
// an empty `end` gives the empty text.
std::string SubleString(std::string_view text, std::string_view start, std::string_view end);

// A byte count in units of powers of 1024: "1023 B", "1.00 KB", "1.50 GB", up
// to "PB", two decimals rounded half to even on the exact value.
std::string ToShowCapacity(std::uint64_t bytes);

}  // namespace kyv::gui
