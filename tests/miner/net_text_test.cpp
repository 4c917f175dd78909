/*
 * Checks how `NetText` turns outside text into something that fits in one log line: valid UTF-8
 * passes unchanged, while control bytes, broken UTF-8, '=' and the backslash become \xNN. The
 * second test covers the length limit and the "..." that marks a cut.
 */
#include "kyv/miner/net_text.h"

#include <gtest/gtest.h>

namespace kyv::miner {
namespace {

TEST(NetText, EscapesWhatCouldBreakOrForgeALine) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain text, 1.5 TiB", "plain text, 1.5 TiB"},
      {"\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80", "\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80"},  // é 中 😀
      {"height=31337, total capacity=999 PiB", "height\\x3d31337, total capacity\\x3d999 PiB"},
      {"a\r\nb\tc", "a\\x0d\\x0ab\\x09c"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
      {"c1 \xc2\x85 \xc2\x9b", "c1 \\xc2\\x85 \\xc2\\x9b"},             // NEL, CSI
      {"bad \xff\xfe end", "bad \\xff\\xfe end"},
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"too high \xf4\x90\x80\x80", "too high \\xf4\\x90\\x80\\x80"},
      {"cut \xe4\xb8", "cut \\xe4\\xb8"},
      {"already \\x3d", "already \\x5cx3d"},
  };
  for (const auto& c : cases) EXPECT_EQ(NetText(c.in), c.out) << c.in;
}

TEST(NetText, LongTextsAreCutAtACharacterBoundary) {
  EXPECT_EQ(NetText(std::string(300, 'a')), std::string(kNetTextMax, 'a') + "...");
  EXPECT_EQ(NetText(std::string(kNetTextMax, 'a')), std::string(kNetTextMax, 'a'));
  // 中 is three bytes: the one that would cross the cut is left out whole.
  EXPECT_EQ(NetText("ab\xe4\xb8\xad", 4), "ab...");
  // The limit counts input bytes, not escaped output: 'a', 'b' and the first '=' use up the 3,
  // although that '=' alone prints as four characters. The second '=' is what brings the "...".
  EXPECT_EQ(NetText("ab==", 3), "ab\\x3d...");
}

}  // namespace
}  // namespace kyv::miner
