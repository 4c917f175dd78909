// UTF-8 to UTF-16 and back: valid texts unchanged, every invalid byte one
// U+FFFD, unpaired surrogates U+FFFD.
#include "kyv/platform/utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kyv::platform {
namespace {

TEST(Utf16, FromUtf8Table) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  };
  // Each invalid byte is replaced by itself, so \xE0\x80\xAF gives three U+FFFD, not one. Literals
  // such as "a\x80" "b" are split because a hex escape takes every hex digit after it and would
  // swallow the b.
  const std::vector<Case> cases = {
      {"empty", "", u""},
      {"ascii and a path", "C:\\Users\\ann/miner", u"C:\\Users\\ann/miner"},
      {"two, three and four bytes", "\xC3\xBC\xE6\xB1\x89\xF0\x9F\x98\x80", u"\u00FC\u6C49\U0001F600"},
      {"limits", "\x7F\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF", u"\u007F\u0080\uFFFF\U0010FFFF"},
      {"stray continuation", "a\x80" "b", u"a\uFFFDb"},
      {"bytes never used", "\xC0\xC1\xF5\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"overlong two and three bytes", "\xC0\xAF\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"cut off at the end", "x\xE6\xB1", u"x\uFFFD\uFFFD"},
      {"cut off before ascii", "\xF0\x9F\x98" "a", u"\uFFFD\uFFFD\uFFFDa"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"latin-1 text", "caf\xE9 ok", u"caf\uFFFD ok"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
    // Valid texts come back byte for byte.
    if (c.utf16.find(u'\uFFFD') == std::u16string::npos) {
      // Rows expecting U+FFFD are left out because the replaced byte is lost: \xE9 would come back
      // as \xEF\xBF\xBD.
      EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.name;
    }
  }
}

TEST(Utf16, UnpairedSurrogatesBecomeReplacementCharacters) {
  // 0xD800 is followed by a letter, 0xDC00 has no high half before it and 0xDBFF ends the text, so
  // each is unpaired. Only 0xD83D 0xDE00 form a pair, U+1F600, written as four bytes.
  const std::u16string text = {u'a', 0xD800, u'b', 0xDC00, 0xD83D, 0xDE00, 0xDBFF};
  EXPECT_EQ(Utf16ToUtf8(text), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

}  // namespace
}  // namespace kyv::platform
