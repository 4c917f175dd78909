/*
 * Converts a Value by visiting the variant: the public functions pick a branch by the held type,
 * and the helpers above them apply the rules for text and doubles, except floating-point text,
 * which goes to ParseFloatText. Text that fails to parse and doubles outside the integer range
 * become 0, which callers cannot tell from a real 0.
 */
#include "core/convert.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace kyv::gui {
namespace {

// The using declaration merges the lambdas' call operators into one overload set; without it, a
// call found in several bases would be ambiguous.
template <typename... Fs>
struct Overload : Fs... {
  using Fs::operator()...;
};
template <typename... Fs>
Overload(Fs...) -> Overload<Fs...>;

// Both powers are exact doubles, while INT64_MAX is not and would round up to 2^63; hence the
// strict upper bounds below.
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

// A template so that a float keeps its own precision: 0.1f gives "0.1", where widening to double
// first would give "0.10000000149011612".
template <typename F>
std::string FloatText(F x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "+Inf" : "-Inf";
  // Fixed notation without a precision gives the shortest digits that read
  // back as x; the largest double takes 309 digits before the point, the
  // smallest denormal "0." and 324 digits after it.
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed);
  if (ec != std::errc()) return "NaN";
  return std::string(buffer, end);
}

template <typename I>
std::string IntText(I value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, ec == std::errc() ? end : buffer);
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::int64_t SignedText(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  // Empty text and a bare sign end here, so text[0] below exists; "+-5" fails too, since one sign
  // at most was removed.
  if (!AllDigits(digits)) return 0;
  // from_chars takes "-" but not "+"; it rejects values outside the range.
  if (text[0] == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

std::uint64_t UnsignedText(std::string_view text) {
  if (!AllDigits(text)) return 0;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

std::int64_t SignedFromDouble(double x) {
  // The offset lifts values just under a whole number: 28.999999999999996 is cut to 29, not 28.
  const double y = x + 0.0001;
  // Negated so that NaN, which fails both comparisons, gives 0; casting an out-of-range double
  // would be undefined.
  if (!(y >= -kTwo63 && y < kTwo63)) return 0;
  return static_cast<std::int64_t>(y);
}

std::uint64_t UnsignedFromDouble(double x) {
  const double y = x + 0.0001;
  if (!(y >= -kTwo63 && y < kTwo64)) return 0;
  // A double of -1 or less cannot be cast straight to unsigned, so it goes through the signed
  // type: -1.5 becomes -1.4999, then -1, then 2^64 - 1.
  if (y < kTwo63) return static_cast<std::uint64_t>(static_cast<std::int64_t>(y));
  // From 2^63 on the signed type is too small, so 2^63 is subtracted, which is exact here, and
  // added back as an integer.
  return static_cast<std::uint64_t>(y - kTwo63) + (std::uint64_t{1} << 63);
}

}  // namespace

std::string ToString(const Value& value) {
  // On an equal match a non-template lambda wins over the auto one, which leaves auto just the
  // four integer types.
  return std::visit(Overload{
                        [](std::monostate) -> std::string { return "<nil>"; },
                        [](double x) { return FloatText(x); },
                        [](float x) { return FloatText(x); },
                        [](const std::string& text) { return text; },
                        [](auto integer) { return IntText(integer); },
                    },
                    value);
}

std::int64_t ToInt(const Value& value) {
  return std::visit(Overload{
                        [](std::monostate) -> std::int64_t { return 0; },
                        [](double x) { return SignedFromDouble(x); },
                        [](float) -> std::int64_t { return 0; },
                        [](const std::string& text) { return SignedText(text); },
                        [](auto integer) { return static_cast<std::int64_t>(integer); },
                    },
                    value);
}

std::int64_t ToInt64(const Value& value) { return ToInt(value); }

std::uint64_t ToUint64(const Value& value) {
  return std::visit(Overload{
                        [](std::monostate) -> std::uint64_t { return 0; },
                        [](double x) { return UnsignedFromDouble(x); },
                        [](float) -> std::uint64_t { return 0; },
                        [](const std::string& text) { return UnsignedText(text); },
                        [](std::int32_t v) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(v)); },
                        [](auto integer) { return static_cast<std::uint64_t>(integer); },
                    },
                    value);
}

// Integers beyond 2^53 may be rounded: 2^53 + 1 becomes 2^53.
double ToFloat(const Value& value) {
  return std::visit(Overload{
                        [](std::monostate) { return 0.0; },
                        [](double x) { return x; },
                        [](float) { return 0.0; },
                        [](const std::string& text) { return ParseFloatText(text); },
                        [](auto integer) { return static_cast<double>(integer); },
                    },
                    value);
}

}  // namespace kyv::gui
