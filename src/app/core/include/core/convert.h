// Value conversions and text helpers shared by the windows and the readers.
//
// `Value` is the tagged argument of the five conversions: no value, a 64- or
// 32-bit float, a signed or unsigned 32- or 64-bit integer, or a text (bytes,
// UTF-8 by convention). The conversions never fail: what they cannot convert
// counts as 0. Pure functions without state; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/text.h"  // SubleString, ToShowCapacity: the other two helpers

namespace kyv::gui {

using Value = std::variant<std::monostate, double, float, std::int32_t, std::int64_t, std::uint32_t,
                           std::uint64_t, std::string>;

// Text: unchanged. Integers: decimal. Floats: plain decimal with the fewest
// digits that read back as the same value ("NaN", "+Inf", "-Inf").
// No value: "<nil>".
std::string ToString(const Value& value);

// Text: an optional sign and decimal digits in the signed 64-bit range, else 0.
// Unsigned 64-bit: its bits read as signed. 64-bit float x: x + 0.0001 cut
// toward zero (0 when that is not a number or outside the range). 32-bit
// float and no value: 0.
std::int64_t ToInt(const Value& value);
std::int64_t ToInt64(const Value& value);

// Text: decimal digits only, at most 2^64 - 1, else 0. Signed values: their
// bits (widened with the sign) read as unsigned. 64-bit float: x + 0.0001 cut
// toward zero, negatives wrapping; 0 below -2^63, from 2^64 on and for NaN.
std::uint64_t ToUint64(const Value& value);

// Text: one decimal or hexadecimal floating-point literal (underscores between
// digits allowed; inf, infinity, nan), nearest value; beyond the finite range
// or not a literal: 0. Integers: the nearest double. 32-bit float, no value: 0.
double ToFloat(const Value& value);

// The float text rule of ToFloat, exposed for its tests; 0 when not a literal.
double ParseFloatText(std::string_view text);

}  // namespace kyv::gui
