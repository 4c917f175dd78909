// UTF-8 re-encoding and SubleString.
//
// The re-encoding replaces each byte that does not begin a valid sequence by
// its own U+FFFD, so a truncated three-byte sequence gives two or three
// replacement characters. Common UTF-8 decoders (Qt's, the WHATWG rule)
// replace a maximal invalid subpart by one character instead, hence this
// small decoder of our own.
#include <cstdint>

#include "gui/core/text.h"

namespace kyv::gui {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool InRange(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

// The length of the valid sequence at the front of `s`, or 0 when there is none.
std::size_t ValidSequenceLength(std::string_view s) {
  const auto at = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // allowed range of the second byte
  unsigned char high = 0xBF;
  if (InRange(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (InRange(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (InRange(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (s.size() < length || !InRange(at(1), low, high)) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!InRange(at(i), 0x80, 0xBF)) return 0;
  }
  return length;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = ValidSequenceLength(text);
    if (length == 0) {
      out += kReplacement;
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return out;
}

std::string SubleString(std::string_view text, std::string_view start, std::string_view end) {
  const std::string whole = ValidUtf8(text);
  const std::string from = ValidUtf8(start);
  const std::string to = ValidUtf8(end);
  const std::size_t i = whole.find(from);
  if (i == std::string::npos) return {};
  const std::string_view rest = std::string_view(whole).substr(i + from.size());
  const std::size_t j = rest.find(to);
  if (j == std::string_view::npos) return {};
  return std::string(rest.substr(0, j));
}

}  // namespace kyv::gui
