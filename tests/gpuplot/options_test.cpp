/*
 * Passes argument lists to the command line parser and compares the parsed fields or the exact
 * error text. Memory sizes are also tested directly, through the function that turns their text
 * into bytes. Values arrive as separate arguments, so a path or file name may contain blanks.
 */
#include "kyv/gpuplot/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kyv::gpuplot {
namespace {

using Args = std::vector<std::string>;

TEST(Options, ParsesAPlotJob) {
  auto parsed = ParseOptions(
      {"-id", "11424087411148401423", "-sn", "5", "-n", "128", "-path", "/plots/a b", "-mem", "2G",
       "-d", "my devices.txt"});
  ASSERT_TRUE(parsed.ok()) << parsed.message();
  EXPECT_EQ(parsed->account, 11424087411148401423ull);
  EXPECT_EQ(parsed->startNonce, 5u);
  EXPECT_EQ(parsed->nonces, 128u);
  EXPECT_EQ(parsed->path, "/plots/a b");
  EXPECT_EQ(parsed->memBytes, uint64_t{2} << 30);
  EXPECT_EQ(parsed->devicesFile, "my devices.txt");

  // Listing and help are accepted alone, without the four options that a plot job requires.
  auto list = ParseOptions({"-l"});
  ASSERT_TRUE(list.ok());
  EXPECT_TRUE(list->list);
  auto help = ParseOptions({"-h"});
  ASSERT_TRUE(help.ok());
  EXPECT_TRUE(help->help);
}

TEST(Options, MemorySizes) {
  // A number without a suffix counts MiB, so "512" is 536870912 bytes.
  EXPECT_EQ(*ParseMemory("512"), uint64_t{512} << 20);
  EXPECT_EQ(*ParseMemory("8G"), uint64_t{8} << 30);
  EXPECT_EQ(*ParseMemory("1T"), uint64_t{1} << 40);
  // Zero, signs, fractions and anything after the one-letter suffix are refused, and the last text
  // is too large for 64 bits.
  for (const char* bad : {"", "G", "0", "-1G", "1.5G", "8GB", "99999999999999999999"}) {
    EXPECT_FALSE(ParseMemory(bad).ok()) << bad;
  }
}

TEST(Options, RejectsBadCommandLines) {
  // A complete job that the rows below depart from; it is parsed at the end to show that they fail
  // through their own change.
  const Args job = {"-id", "1", "-sn", "0", "-n", "8", "-path", "/p"};
  struct Case {
    Args args;
    std::string message;
  };
  // The nonce range is checked as a whole: starting at the largest 64-bit number, a second nonce
  // would have no number left.
  const Case cases[] = {
      {{"-sn", "0", "-n", "8", "-path", "/p"}, "Missing option -id"},
      {{"-id", "1", "-n", "8", "-path", "/p"}, "Missing option -sn"},
      {{"-id", "1", "-sn", "0", "-path", "/p"}, "Missing option -n"},
      {{"-id", "1", "-sn", "0", "-n", "8"}, "Missing option -path"},
      {{"-id", "1", "-sn", "0", "-n", "8", "-path"}, "Missing value for -path"},
      {{"-id", "x1", "-sn", "0", "-n", "8", "-path", "/p"}, "Invalid value for -id: \"x1\""},
      {{"-id", "1", "-sn", "0", "-n", "0", "-path", "/p"}, "Invalid value for -n: \"0\""},
      {{"-id", "1", "-sn", "18446744073709551615", "-n", "2", "-path", "/p"},
       "The nonces 18446744073709551615 and the 1 after it exceed the largest nonce number"},
      {{"-id", "1", "-sn", "0", "-n", "8", "-path", "/p", "-t", "4"}, "Unknown option \"-t\""},
      {{"-id", "1", "-sn", "0", "-n", "8", "-path", "/p", "-mem", "lots"},
       "Invalid value for -mem: \"lots\""},
  };
  for (const Case& c : cases) {
    auto parsed = ParseOptions(c.args);
    ASSERT_FALSE(parsed.ok()) << c.message;
    EXPECT_EQ(parsed.message(), c.message);
  }
  EXPECT_TRUE(ParseOptions(job).ok());
}

}  // namespace
}  // namespace kyv::gpuplot
