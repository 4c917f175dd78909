// ToShowCapacity. The count is rounded to the nearest double first (exact
// below 2^53), divided by the unit (exact: a power of two), and the quotient,
// a binary fraction m * 2^e, is rounded to hundredths on its exact value with
// ties to the even digit. printf's rounding differs between C runtimes, so
// the digits are formed here with integer arithmetic.
#include <cmath>
#include <cstdint>
#include <string>

#include "core/text.h"

namespace kyv::gui {
namespace {

struct Unit {
  int shift;
  const char* suffix;
};

constexpr Unit kUnits[] = {{50, " PB"}, {40, " TB"}, {30, " GB"}, {20, " MB"}, {10, " KB"}};

// round-half-even(value * 100) for value = (double)bytes / 2^shift, where the
// quotient is below 2^15 so the result fits easily.
std::uint64_t Hundredths(std::uint64_t bytes, int shift) {
  const double value = static_cast<double>(bytes);  // nearest, ties to even
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);  // value = fraction * 2^exponent
  // value = mantissa * 2^(exponent - 53) with mantissa an integer below 2^53.
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const std::uint64_t numerator = mantissa * 100;  // below 2^60
  const int right = shift - (exponent - 53);         // quotient = numerator / 2^right
  if (right <= 0) return numerator << -right;
  if (right >= 64) return 0;
  const std::uint64_t whole = numerator >> right;
  const std::uint64_t remainder = numerator & ((std::uint64_t{1} << right) - 1);
  const std::uint64_t half = std::uint64_t{1} << (right - 1);
  if (remainder > half || (remainder == half && (whole & 1) != 0)) return whole + 1;
  return whole;
}

}  // namespace

std::string ToShowCapacity(std::uint64_t bytes) {
  for (const Unit& unit : kUnits) {
    if (bytes < (std::uint64_t{1} << unit.shift)) continue;
    const std::uint64_t hundredths = Hundredths(bytes, unit.shift);
    const std::uint64_t cents = hundredths % 100;
    std::string text = std::to_string(hundredths / 100);
    text += '.';
    text += static_cast<char>('0' + cents / 10);
    text += static_cast<char>('0' + cents % 10);
    return text + unit.suffix;
  }
  return std::to_string(bytes) + " B";
}

}  // namespace kyv::gui
