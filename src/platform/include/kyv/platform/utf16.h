// Conversions between UTF-8 texts and UTF-16, as the Windows calls take them.
//
// Utf8ToUtf16 turns each byte that does not begin a valid UTF-8 sequence
// (a stray continuation byte, a cut-off or overlong sequence, an encoded
// surrogate or a code point above U+10FFFF) into one U+FFFD and goes on with
// the next byte, so every input converts and the valid parts stay intact.
// Utf16ToUtf8 turns each unpaired surrogate into U+FFFD.
//
// Pure and thread-safe; compiled on every platform.
#pragma once

#include <string>
#include <string_view>

namespace kyv::platform {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace kyv::platform
