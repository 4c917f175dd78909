/*
 * Makes text from the network fit for a log line: plain UTF-8 is copied, while control characters,
 * malformed bytes, equals signs and backslashes become \x escapes. An equals sign, for example,
 * comes out as \x3d.
 */
#include "kyv/miner/net_text.h"

#include <cstdint>

namespace kyv::miner {
namespace {

// Length of the well-formed UTF-8 sequence at the start of s (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF), or 0.
size_t SequenceLength(std::string_view s, uint32_t& codePoint) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t b0 = byte(0);
  if (b0 < 0x80) {
    codePoint = b0;
    return 1;
  }
  size_t n = 0;
  uint32_t cp = 0, min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  // The minimum catches overlong forms: C0 AF decodes to 0x2F, which is below 0x80 and needs just
  // one byte.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  codePoint = cp;
  return n;
}

void AppendEscaped(std::string& out, uint8_t b) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 0x0F];
}

}  // namespace

std::string NetText(std::string_view text, size_t maxBytes) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = 0;
    size_t n = SequenceLength(text.substr(i), cp);
    const bool plain = n > 0 && cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp <= 0x9F) && cp != '=' && cp != '\\';
    // A malformed byte is escaped alone, and decoding starts again at the next one.
    if (n == 0) n = 1;
    // The limit counts input bytes, so escapes can make the result longer, and no sequence is
    // split.
    if (i + n > maxBytes) break;
    if (plain) {
      out.append(text.substr(i, n));
    } else {
      for (size_t k = 0; k < n; ++k) AppendEscaped(out, static_cast<uint8_t>(text[i + k]));
    }
    i += n;
  }
  if (i < text.size()) out += "...";
  return out;
}

}  // namespace kyv::miner
