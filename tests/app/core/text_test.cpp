// SubleString with its UTF-8 re-encoding, and ToShowCapacity.
#include <gtest/gtest.h>

#include "core/text.h"

namespace kyv::gui {
namespace {

// Covers three text helpers with tables of exact results. SubleString repairs the text and both
// markers before it searches, so its rows with invalid bytes rest on the replacement rule that the
// ValidUtf8 table spells out.
TEST(SubleString, CutsBetweenMarkers) {
  struct Case {
    std::string text, start, end, result;
  };
  // The end marker is sought after the first start marker, so a1a2a gives 1 and the semicolon in
  // x;y=1 does not count. A missing marker gives an empty result; an empty marker matches where
  // its search begins.
  const Case cases[] = {
      {"a=1;b=22;", "b=", ";", "22"},
      {"a=1;b=22", "b=", ";", ""},
      {"x;y=1", "y=", ";", ""},
      {"abc", "z", "c", ""},
      {"abc", "", "c", "ab"},
      {"abc", "a", "", ""},
      {"abc,", ",", "x", ""},
      {"abc", "abc", "", ""},
      {"new block: height=123, base=4", "height=", ",", "123"},
      {"a1a2a", "a", "a", "1"},
      {"容量=5 TiB;", "容量=", ";", "5 TiB"},
      {"\x61\xFF\x62", "a", "b", "\xEF\xBF\xBD"},
      {"\xE4\xB8\x41", "", "A", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"k=\xFF;", "k=", "\xFE", ""},  // the end marker becomes U+FFFD too and matches at once
      {"x\xEF\xBF\xBDy\xFFz", "\xC0", "z", "y\xEF\xBF\xBD"},  // C0 becomes U+FFFD, matches the first one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " | " + c.start + " | " + c.end);
    EXPECT_EQ(SubleString(c.text, c.start, c.end), c.result);
  }
}

TEST(ValidUtf8, ReplacesEachByteThatBeginsNoValidSequence) {
  const std::string r = "\xEF\xBF\xBD";
  // The long valid row holds code points at the edges of the ranges, with U+D7FF and U+E000 on
  // either side of the surrogates. Replacement goes by byte, not by sequence: the cut-off E4 B8
  // gives two.
  const std::pair<std::string, std::string> cases[] = {
      {"plain ascii", "plain ascii"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\xC2\x80 \xDF\xBF \xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF",
       "\xC2\x80 \xDF\xBF \xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF"},
      {"\xC0\xAF", r + r},                      // overlong
      {"\xC1\xBF", r + r},                      // overlong
      {"\xE0\x9F\xBF", r + r + r},              // overlong
      {"\xF0\x8F\xBF\xBF", r + r + r + r},      // overlong
      {"\xED\xA0\x80", r + r + r},              // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},      // above U+10FFFF
      {"\xF5\x80\x80\x80", r + r + r + r},      // no such lead byte
      {"\x80", r},                              // lone continuation
      {"\xE4\xB8", r + r},                      // truncated at the end
      {"\xF0\x9F\x98", r + r + r},              // truncated at the end
      {"\xE4\xB8\xAD\xE4", "\xE4\xB8\xAD" + r},
      {"\xFF\xFE", r + r},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ValidUtf8(in), out) << in;
}

TEST(ToShowCapacity, WritesPowersOf1024WithTwoDecimals) {
  // The unit is chosen before rounding, so 1048575 is still KB and shows 1024.00. PB is the
  // largest unit, so the highest 64-bit value shows 16384.00 PB. The 1.25 PB row adds a 400th to
  // 1.25, giving 1.2525, which rounds down.
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.00 KB"},
      {1152, "1.12 KB"},  // 1.125: tie, even digit
      {1408, "1.38 KB"},  // 1.375: tie, even digit
      {1034, "1.01 KB"},  // 1.009765625
      {1029, "1.00 KB"},  // 1.0048828125, below the tie
      {1048575, "1024.00 KB"},
      {1048576, "1.00 MB"},
      {1610612736, "1.50 GB"},
      {std::uint64_t{1} << 40, "1.00 TB"},
      {(std::uint64_t{1} << 50) - 1, "1024.00 TB"},
      {std::uint64_t{1} << 50, "1.00 PB"},
      {(std::uint64_t{1} << 50) * 5 / 4 + (std::uint64_t{1} << 50) / 400, "1.25 PB"},
      {(std::uint64_t{1} << 53) + 1, "8.00 PB"},
      {18446744073709551615u, "16384.00 PB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(ToShowCapacity(bytes), text) << bytes;
}

}  // namespace
}  // namespace kyv::gui
