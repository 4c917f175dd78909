#include "kyv/miner/log_pattern.h"

#include <gtest/gtest.h>

#include "kyv/miner/line_end.h"
#include "kyv/settings/keys.h"

namespace kyv::miner {
namespace {

// std::tm counts years from 1900 and months from 0, so 2024 and 3 are stored as 124 and 2. Weekday
// and day of the year stay zero, so patterns here should not print them.
std::tm At(int year, int mon, int day, int h, int m, int s) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = mon - 1;
  t.tm_mday = day;
  t.tm_hour = h;
  t.tm_min = m;
  t.tm_sec = s;
  return t;
}

// A pattern that does not compile fails the test and yields an empty string, so p is not
// dereferenced without a value.
std::string Render(std::string_view pattern, LogLevel level, std::string_view message) {
  auto p = LogPattern::Compile(pattern);
  EXPECT_TRUE(p.ok()) << pattern << ": " << p.message();
  if (!p) return "";
  return p->Render(LogRecord{At(2024, 3, 9, 12, 34, 56), level, message});
}

TEST(LogPattern, RendersTable) {
  const std::string console(settings::Spec(settings::Key::kConsoleLogPattern).defaultText);
  const std::string logfile(settings::Spec(settings::Key::kLogfileLogPattern).defaultText);
    struct Case {
    const char* pattern;
    LogLevel level;
    const char* message;
    const char* expected;
  } cases[] = {
      {console.c_str(), LogLevel::kInfo, "new block: height=635539, scoop=2875",
       "12:34:56 [INFO]  new block: height=635539, scoop=2875\n"},
      {console.c_str(), LogLevel::kWarn, "w", "12:34:56 [WARN]  w\n"},
      {console.c_str(), LogLevel::kError, "e", "12:34:56 [ERROR] e\n"},
      {console.c_str(), LogLevel::kDebug, "d", "12:34:56 [DEBUG] d\n"},
      // 26 characters exactly: INFO fills them, TRACE loses its bracket.
      {logfile.c_str(), LogLevel::kInfo, "x", "2024-03-09 12:34:56 [INFO] x\n"},
      {logfile.c_str(), LogLevel::kTrace, "x", "2024-03-09 12:34:56 [TRACE x\n"},
      // Cut to the precision, pad to the width, on either side.
      {"{({d(%H:%M:%S)} [{l}]):10.10}|", LogLevel::kInfo, "", "12:34:56 [|"},
      {"{l:>6}|{l:6}|{l:.2}|{m:3.5}|", LogLevel::kInfo, "abcdefg", "  INFO|INFO  |IN|abcde|"},
      {"{m:4}|", LogLevel::kInfo, "\xe4\xbb\xbb\xe5\x8a\xa1", "\xe4\xbb\xbb\xe5\x8a\xa1  |"},  // two code points
      {"{m:.1}|", LogLevel::kInfo, "\xe4\xbb\xbb\xe5\x8a\xa1", "\xe4\xbb\xbb|"},
      {"{date} {level} {message}", LogLevel::kInfo, "m", "2024-03-09T12:34:56 INFO m"},
      {"\\{m\\} ({l}) [x]", LogLevel::kInfo, "m", "{m} (INFO) [x]"},
      {"{({({l}):6}!):8}|", LogLevel::kInfo, "", "INFO  ! |"},
      {"{d(%Y)}{d(100%%)}", LogLevel::kInfo, "", "2024100%"},
      {"", LogLevel::kInfo, "m", ""},
  };
  // A "\n" at the end of an expected line stands for {n}, the platform's line end.
  for (const auto& c : cases) {
    std::string expected = c.expected;
    if (expected.ends_with('\n')) expected.replace(expected.size() - 1, 1, kLineEnd);
    EXPECT_EQ(Render(c.pattern, c.level, c.message), expected) << c.pattern;
  }
}

TEST(LogPattern, MalformedPatternsAreErrorsNotCrashes) {
  for (const char* bad : {"{", "{m", "{x}", "{(m}", "{({m}", "{d(%H}", "{m:5.}", "{m:abc}", "{d(%Q)}",
                          "{d(%)}", "{((((((((((((((((((m))))))))))))))))))}", "{m}}{"}) {
    auto p = LogPattern::Compile(bad);
    EXPECT_FALSE(p.ok()) << bad;
  }
  // Ten thousand nested groups, correctly closed, must be refused for their depth alone; unbounded
  // recursion could exhaust the stack.
  std::string deep;
  for (int i = 0; i < 10000; ++i) deep += "{(";
  deep += "m";
  for (int i = 0; i < 10000; ++i) deep += ")}";
  EXPECT_FALSE(LogPattern::Compile(deep).ok());
}

TEST(LogPattern, HugeWidthsAreBounded) {
  // Twenty nines exceed even a 64-bit integer, so the number must be capped while it is read. The
  // pattern still compiles and pads, as the space after m shows.
  auto out = Render("{m:99999999999999999999.99999999999999999999}", LogLevel::kInfo, "m");
  EXPECT_LE(out.size(), 4096u);
  EXPECT_EQ(out.substr(0, 2), "m ");
}

}  // namespace
}  // namespace kyv::miner
