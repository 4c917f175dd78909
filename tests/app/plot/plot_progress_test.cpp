// updateInfo's computation: what a piece of output does to the display.
#include "gui/plot/plot_progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "config/config.h"

namespace kyv::gui {
namespace {

// Percentages are count / nonceNum * 100: 3 of 4096 is 0.073, shown as 0.07, and 77 of 4096 is
// 1.8799, shown as 1.88. Nothing caps them at 100. A count that is no number still moves the
// display, to 0, while an empty count or a missing marker changes nothing.
TEST(ProgressFromText, CountBetweenMarkersAndTwoDecimalPercentage) {
  config::CurrentConfig().Language.Set("cn");
  struct Case {
    // Rows with changes == false leave position and caption at 0 and ""; the loop skips both for
    // them.
    std::string text;
    int64_t nonceNum;
    bool changes;
    int64_t position;
    std::string caption;
  } cases[] = {
      {"CPU: 2048 nonces done, (512 nonces/min)\n", 4096, true, 2048, "当前进度 50.00%"},
      {"CPU: 1024 nonces done   ", 4096, true, 1024, "当前进度 25.00%"},
      {"CPU: 3 nonces done\r", 4096, true, 3, "当前进度 0.07%"},
      {"CPU:  77 nonces done", 4096, true, 77, "当前进度 1.88%"},
      {"CPU: 5 nonces done CPU: 9 nonces done", 4096, true, 5, "当前进度 0.12%"},  // the first text counts
      {"CPU: 5000 nonces done", 4096, true, 5000, "当前进度 122.07%"},
      {"CPU: x nonces done", 4096, true, 0, "当前进度 0.00%"},
      {"CPU:\t12 nonces", 4096, true, 0, "当前进度 0.00%"},  // a tab stays, so no number
      {"CPU: 1 nonces done", 3, true, 1, "当前进度 33.33%"},
      {"\n", 4096, false, 0, ""},
      {"", 4096, false, 0, ""},
      {"Closing file...", 4096, false, 0, ""},
      {"nonces done CPU: 4", 4096, false, 0, ""},  // no "nonce" after "CPU:"
      {"CPU:nonce", 4096, false, 0, ""},           // empty count
      {"CPU: 2048 nonces done", 0, false, 0, ""},  // no job started yet
  };
  for (const auto& c : cases) {
    const auto view = ProgressFromText(c.text, c.nonceNum);
    ASSERT_EQ(view.has_value(), c.changes) << c.text;
    if (!view) continue;
    EXPECT_EQ(view->position, c.position) << c.text;
    EXPECT_EQ(view->caption, c.caption) << c.text;
  }
}

TEST(ProgressFromText, EnglishLabel) {
  // The configured language is shared by the tests of this program, hence the switch back to "cn"
  // at the end.
  config::CurrentConfig().Language.Set("en");
  const auto view = ProgressFromText("CPU: 2048 nonces done", 4096);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->caption, "Progress 50.00%");
  config::CurrentConfig().Language.Set("cn");
}

TEST(FormatTwoDecimals, RoundsTheExactBinaryValue) {
  EXPECT_EQ(FormatTwoDecimals(0.125), "0.12");   // exact tie: even digit
  // Also an exact tie: 37.5 hundredths lie between 37 and 38, and the even one is above, whereas
  // 12.5 goes down to 12.
  EXPECT_EQ(FormatTwoDecimals(0.375), "0.38");
  EXPECT_EQ(FormatTwoDecimals(1.005), "1.00");   // 1.005 is just below in binary
  EXPECT_EQ(FormatTwoDecimals(100), "100.00");
  EXPECT_EQ(FormatTwoDecimals(std::numeric_limits<double>::infinity()), "+Inf");
  EXPECT_EQ(FormatTwoDecimals(std::nan("")), "NaN");
}

}  // namespace
}  // namespace kyv::gui
