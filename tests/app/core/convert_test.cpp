// The five conversions, kind by kind, with exact texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/convert.h"

namespace kyv::gui {
namespace {

// Runs tables of Value cases through the conversions and compares exact results. A row fixes both
// the kind a Value holds and its content. The numeric conversions report no error: text that does
// not parse, a double out of range, a float or an empty Value gives 0. ToInt and ToInt64 share one
// table and must agree, and the numeric tests use ToString to name the row that failed.
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();

TEST(ToString, WritesEachKind) {
  // Finite doubles are written with the fewest digits that identify them and without an exponent,
  // so 1e21 becomes 22 digits. A float is shortened as a float: 0.1f gives 0.1, not the longer
  // digits of its value widened to double.
  const std::pair<Value, const char*> cases[] = {
      {Value{}, "<nil>"},
      {std::string("abc 1"), "abc 1"},
      {std::string(""), ""},
      {std::uint64_t{12345}, "12345"},
      {std::int64_t{-7}, "-7"},
      {std::int32_t{-2147483647 - 1}, "-2147483648"},
      {std::uint32_t{4294967295u}, "4294967295"},
      {kMaxU64, "18446744073709551615"},
      {kMin64, "-9223372036854775808"},
      {2.5, "2.5"},
      {3.0, "3"},
      {0.1, "0.1"},
      {-0.25, "-0.25"},
      {1e21, "1000000000000000000000"},
      {1e-7, "0.0000001"},
      {123456789.125, "123456789.125"},
      {0.1f, "0.1"},
      {16777216.0f, "16777216"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<float>::infinity(), "-Inf"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(ToString(value), text) << text;
  // The smallest positive double has its first nonzero digit in decimal place 324, hence 323 zeros
  // before the 5; the largest, about 1.8e308, has 309 digits.
  EXPECT_EQ(ToString(5e-324), "0." + std::string(323, '0') + "5");
  EXPECT_EQ(ToString(std::numeric_limits<double>::max()).size(), 309u);
}

TEST(ToInt, ConvertsEachKind) {
  // Text may carry one sign and must otherwise be decimal digits to the end; leading zeros do not
  // count towards overflow. Unsigned 64-bit values keep their bits, so 2^63 becomes the minimum.
  // The double rows fit adding 0.0001 and dropping the fraction: 2.9999 gives 3, 2.9998 gives 2,
  // and -3.0 becomes -2.9999 and gives -2.
  const std::pair<Value, std::int64_t> cases[] = {
      {std::string("+4"), 4},
      {std::string("-4"), -4},
      {std::string("007"), 7},
      {std::string("4x"), 0},
      {std::string(" 4"), 0},
      {std::string("4 "), 0},
      {std::string(""), 0},
      {std::string("+"), 0},
      {std::string("+-4"), 0},
      {std::string("--4"), 0},
      {std::string("4.0"), 0},
      {std::string("1_000"), 0},
      {std::string("0x10"), 0},
      {std::string("9223372036854775807"), 9223372036854775807},
      {std::string("9223372036854775808"), 0},
      {std::string("-9223372036854775808"), kMin64},
      {std::string("-9223372036854775809"), 0},
      {std::string("000000000000000000000000000000042"), 42},
      {std::uint64_t{1} << 63, kMin64},
      {kMaxU64, -1},
      {std::uint32_t{4294967295u}, 4294967295},
      {std::int32_t{-5}, -5},
      {2.99995, 3},
      {2.9999, 3},
      {2.9998, 2},
      {-0.5, 0},
      {-3.0, -2},
      {-3.5, -3},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {1e300, 0},
      {-1e300, 0},
      {2.5f, 0},
      {Value{}, 0},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(ToString(value));
    EXPECT_EQ(ToInt(value), expected);
    EXPECT_EQ(ToInt64(value), expected);
  }
}

TEST(ToUint64, ConvertsEachKind) {
  // Unlike in ToInt, a leading plus is refused. Negative integers wrap modulo 2^64, and so does
  // -3.5, which drops to -3 and gives 2^64 - 3. 18446744073709549568 is the largest double below
  // 2^64; 2^64 itself gives 0.
  const std::pair<Value, std::uint64_t> cases[] = {
      {std::string("8"), 8},
      {std::string("+8"), 0},
      {std::string("-8"), 0},
      {std::string("8.0"), 0},
      {std::string(" 8"), 0},
      {std::string("8 "), 0},
      {std::string(""), 0},
      {std::string("0008"), 8},
      {std::string("18446744073709551615"), kMaxU64},
      {std::string("18446744073709551616"), 0},
      {std::int32_t{-1}, kMaxU64},
      {std::int64_t{-2}, kMaxU64 - 1},
      {std::uint32_t{7}, 7},
      {2.9999, 3},
      {-3.5, kMaxU64 - 2},
      {9223372036854775808.0, std::uint64_t{1} << 63},
      {18446744073709549568.0, 18446744073709549568u},
      {18446744073709551616.0, 0},
      {-1e300, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {1.0f, 0},
      {Value{}, 0},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(ToString(value));
    EXPECT_EQ(ToUint64(value), expected);
  }
}

// Compares bits, so 0.0 and -0.0 differ and the refused -0x_1p0 must give a positive zero. NaN has
// many bit patterns, so it is tested apart with isnan.
bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ToFloat, ConvertsEachKind) {
  const double inf = std::numeric_limits<double>::infinity();
  // An underscore passes between two decimal digits; doubled, at either end or next to the point
  // it spoils the text. Hexadecimal needs digits and a p exponent: 0X1.8P1 is 1.5 times 2, or 3.
  // Finite text too large for a double gives 0, while a spelled-out infinity is kept.
  const std::pair<Value, double> cases[] = {
      {std::string("2048"), 2048.0},
      {std::string("1e3"), 1000.0},
      {std::string("1E+3"), 1000.0},
      {std::string("1_000"), 1000.0},
      {std::string("1_000.2_5"), 1000.25},
      {std::string("+.5"), 0.5},
      {std::string("-5."), -5.0},
      {std::string("0x1p-2"), 0.25},
      {std::string("0X1.8P1"), 3.0},
      {std::string("-0x_1p0"), 0.0},
      {std::string("0x1.8"), 0.0},
      {std::string("0xp1"), 0.0},
      {std::string("abc"), 0.0},
      {std::string("1e400"), 0.0},
      {std::string("1.7976931348623159e308"), 0.0},
      {std::string(" 1"), 0.0},
      {std::string("1 "), 0.0},
      {std::string(""), 0.0},
      {std::string("."), 0.0},
      {std::string("1e"), 0.0},
      {std::string("1__0"), 0.0},
      {std::string("_1"), 0.0},
      {std::string("1_"), 0.0},
      {std::string("1._5"), 0.0},
      {std::string("++1"), 0.0},
      {std::string("Inf"), inf},
      {std::string("-infinity"), -inf},
      {std::string("+INF"), inf},
      {std::string("infin"), 0.0},
      {std::string("+nan"), 0.0},
      {std::string("nan(1)"), 0.0},
      {std::string("9007199254740993"), 9007199254740992.0},  // tie goes to even
      {std::string("4.9e-324"), 4.9e-324},
      {std::int64_t{-3}, -3.0},
      {kMaxU64, 18446744073709551616.0},
      {std::uint32_t{5}, 5.0},
      {1.25, 1.25},
      {1.5f, 0.0},
      {Value{}, 0.0},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(ToString(value));
    EXPECT_TRUE(SameDouble(ToFloat(value), expected)) << ToFloat(value);
  }
  EXPECT_TRUE(std::isnan(ToFloat(std::string("NaN"))));
  EXPECT_TRUE(std::isnan(ToFloat(std::string("nAn"))));
}

}  // namespace
}  // namespace kyv::gui
