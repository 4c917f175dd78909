// The floating-point text rule of ToFloat. The literal is checked here (sign,
// underscores, the compulsory binary exponent of the hexadecimal form, the
// special words) and the cleaned digits are handed to std::from_chars, which
// rounds correctly (nearest, ties to even) and does not depend on the locale.
#include <charconv>
#include <limits>
#include <string>

#include "core/convert.h"

namespace kyv::gui {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// Copies a run of digits starting at `i` into `out`, dropping single
// underscores that stand between two digits. Returns the count of digits.
std::size_t TakeDigits(std::string_view text, std::size_t& i, bool hex, std::string& out) {
  auto digit = [hex](char c) { return hex ? IsHexDigit(c) : IsDigit(c); };
  std::size_t count = 0;
  while (i < text.size()) {
    if (digit(text[i])) {
      out += text[i++];
      ++count;
    } else if (text[i] == '_' && count > 0 && i + 1 < text.size() && digit(text[i + 1])) {
      ++i;
    } else {
      break;
    }
  }
  return count;
}

// The literal without sign, prefix and underscores, in from_chars' syntax;
// empty when `body` is not a literal.
std::string CleanLiteral(std::string_view body, bool hex) {
  std::string out;
  std::size_t i = 0;
  std::size_t digits = TakeDigits(body, i, hex, out);
  if (i < body.size() && body[i] == '.') {
    out += body[i++];
    digits += TakeDigits(body, i, hex, out);
  }
  if (digits == 0) return {};
  const bool hasExponent =
      i < body.size() && (hex ? (body[i] == 'p' || body[i] == 'P') : (body[i] == 'e' || body[i] == 'E'));
  if (!hasExponent) return (hex || i != body.size()) ? std::string() : out;
  out += body[i++];
  if (i < body.size() && (body[i] == '+' || body[i] == '-')) out += body[i++];
  if (TakeDigits(body, i, false, out) == 0 || i != body.size()) return {};
  return out;
}

}  // namespace

double ParseFloatText(std::string_view text) {
  if (EqualsIgnoringCase(text, "nan")) return std::numeric_limits<double>::quiet_NaN();
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const double sign = negative ? -1.0 : 1.0;
  if (EqualsIgnoringCase(text, "inf") || EqualsIgnoringCase(text, "infinity")) {
    return sign * std::numeric_limits<double>::infinity();
  }
  const bool hex = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (hex) text.remove_prefix(2);
  const std::string clean = CleanLiteral(text, hex);
  if (clean.empty()) return 0;
  double value = 0;
  const auto format = hex ? std::chars_format::hex : std::chars_format::general;
  auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), value, format);
  if (ec != std::errc() || end != clean.data() + clean.size()) return 0;
  return sign * value;
}

}  // namespace kyv::gui
