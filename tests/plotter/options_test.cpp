// Command line, -mem sizes and the progress record.
#include "kyv/plotter/options.h"

#include <gtest/gtest.h>

#include "progress_record.h"

namespace kyv::plotter {
namespace {

TEST(PlotArgs, ParsesTheApplicationsCommandLine) {
  auto o = ParsePlotArgs({"-id", "123", "-sn", "99", "-n", "4096", "-t", "4", "-path", "D:\\plots", "-mem", "8G"});
  ASSERT_TRUE(o.ok()) << o.message();
  EXPECT_EQ(o->account, 123u);
  EXPECT_EQ(o->start, 99u);
  EXPECT_EQ(o->nonces, 4096u);
  EXPECT_EQ(o->threads, 4);
  EXPECT_EQ(o->path, "D:\\plots");
  EXPECT_EQ(o->memBytes, 8ull << 30);
  // Help is accepted alone, without the -id, -sn, -n and -path that a plot job must give.
  EXPECT_TRUE(ParsePlotArgs({"-h"})->help);
}

TEST(PlotArgs, RejectsBadArguments) {
  const struct {
    std::vector<std::string_view> args;
    const char* messagePart;
  } cases[] = {
      {{"-sn", "0", "-n", "1", "-path", "."}, "missing -id"},
      {{"-id", "1", "-n", "1", "-path", "."}, "missing -sn"},
      {{"-id", "1", "-sn", "0", "-path", "."}, "missing -n"},
      {{"-id", "1", "-sn", "0", "-n", "1"}, "missing -path"},
      {{"-id", "1", "-sn", "0", "-n", "0", "-path", "."}, "at least 1 nonce"},
      {{"-id", "1", "-sn", "0", "-n", "1", "-path", ".", "-t", "0"}, "at least 1 thread"},
      {{"-id", "1", "-sn", "0", "-n", "1", "-path", ".", "-t", "-3"}, "at least 1 thread"},
      {{"-id", "1", "-sn", "0", "-n", "1", "-path", ".", "-t", "x"}, "-t needs"},
      {{"-id", "-1", "-sn", "0", "-n", "1", "-path", "."}, "-id needs"},
      {{"-id", "18446744073709551616", "-sn", "0", "-n", "1", "-path", "."}, "-id needs"},
      {{"-id", "1", "-sn", "18446744073709551615", "-n", "2", "-path", "."}, "largest nonce"},
      {{"-id", "1", "-sn", "0", "-n", "1", "-path", ".", "-mem", "0"}, "-mem needs"},
      {{"-id", "1", "-sn", "0", "-n", "1", "-path", ".", "-mem", "8X"}, "-mem needs"},
      {{"-id", "1", "-sn", "0", "-n", "1", "-path", ".", "-mem"}, "-mem needs a value"},
      {{"-id", "1", "-sn", "0", "-n", "1", "-path", ".", "-x", "1"}, "unknown option '-x'"},
  };
  for (const auto& c : cases) {
    auto o = ParsePlotArgs(c.args);
    ASSERT_FALSE(o.ok()) << c.messagePart;
    EXPECT_NE(o.message().find(c.messagePart), std::string::npos) << o.message();
    // The message must stay on one line because the program reports a failure as a single error
    // line.
    EXPECT_EQ(o.message().find('\n'), std::string::npos);
  }
}

TEST(PlotArgs, MemorySizes) {
  // A number without a suffix counts MiB, so "512" and "512M" mean the same size.
  EXPECT_EQ(*ParseMemory("512"), 512ull << 20);
  EXPECT_EQ(*ParseMemory("8G"), 8ull << 30);
  EXPECT_EQ(*ParseMemory("2T"), 2ull << 40);
  EXPECT_EQ(*ParseMemory("100M"), 100ull << 20);
  // The last value fits in 64 bits as a plain number and overflows only when scaled by 2^40, so
  // the check has to cover the multiplication too.
  for (const char* bad : {"", "G", "-1G", "1.5G", "99999999999999999T"}) EXPECT_FALSE(ParseMemory(bad).ok()) << bad;
}

TEST(ProgressRecord, RoundTripAndMismatch) {
  const poc::PlotFileName plot{7, 100, 64};
  const std::string text = FormatProgressRecord(plot, 32);
  EXPECT_EQ(ParseProgressRecord(text, plot), 32u);
  // A record counts only for the very same job: account and start agree here, but 65 nonces
  // instead of 64 make it void.
  EXPECT_EQ(ParseProgressRecord(text, poc::PlotFileName{7, 100, 65}), std::nullopt);
  // A count of 65 done out of 64 is impossible, so the record is rejected rather than capped.
  EXPECT_EQ(ParseProgressRecord(FormatProgressRecord(plot, 65), plot), std::nullopt);
  // Cutting two characters removes the newline and the last digit, turning 32 into a plausible 3.
  // The missing line end is what shows that the record is incomplete.
  EXPECT_EQ(ParseProgressRecord(text.substr(0, text.size() - 2), plot), std::nullopt);
  EXPECT_EQ(ParseProgressRecord("", plot), std::nullopt);
}

}  // namespace
}  // namespace kyv::plotter
