// Re-encoding bytes as valid UTF-8.
//
// Valid sequences (no overlong form, no surrogate, nothing above U+10FFFF)
// are kept; every byte that does not begin one becomes U+FFFD (EF BF BD), so
// a truncated three-byte sequence gives one replacement per byte. The settings
// writer uses it so that the file is valid UTF-8, the reader to tell UTF-8
// from a legacy code page, and SubleString on the texts it cuts. Pure
// functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace kyv::settings {

std::string ValidUtf8(std::string_view text);

// True when every byte of text belongs to a valid sequence.
bool IsValidUtf8(std::string_view text);

}  // namespace kyv::settings
