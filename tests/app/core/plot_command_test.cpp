// The plotter's argument list and the exact space check.
#include "core/plot_command.h"

#include <gtest/gtest.h>

#include <limits>

namespace kyv::gui {
namespace {

constexpr uint64_t kGiB = uint64_t{1} << 30;
constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

TEST(FitsFreeSpace, ExactLimitWithoutWrapAround) {
  struct Case {
    uint64_t freeBytes, capacity;
    bool fits;
  } cases[] = {
      {kFreeSpaceReserve + kGiB, 1, true},
      {kFreeSpaceReserve + kGiB - 1, 1, false},
      {kFreeSpaceReserve + 5 * kGiB, 5, true},
      {kFreeSpaceReserve - 1, 0, false},  // below the reserve: nothing fits
      {kFreeSpaceReserve, 0, true},
      {kMax, kMax, false},                // C * 2^30 does not fit in 64 bits
      {kMax, (kMax - kFreeSpaceReserve) >> 30, true},
      {kMax, ((kMax - kFreeSpaceReserve) >> 30) + 1, false},
      {kMax, uint64_t{1} << 34, false},   // C * 2^30 wraps to 0
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitsFreeSpace(c.freeBytes, c.capacity), c.fits) << c.freeBytes << " " << c.capacity;
  }
}

TEST(PlotArguments, ExampleValuesGiveTwelveSeparateArguments) {
  PlotCommand command{123, 99, NonceCountFor(1), 4, "D:\\my plots", 8};
  const auto args = PlotArguments(command);
  const std::vector<std::string> expected = {"-id", "123", "-sn", "99", "-n",   "4096",
                                             "-t",  "4",   "-path", "D:\\my plots", "-mem", "8G"};
  EXPECT_EQ(args, expected);
  EXPECT_EQ(CommandLineText(args), "-id 123 -sn 99 -n 4096 -t 4 -path D:\\my plots -mem 8G\n");
}

TEST(PlotArguments, NegativeThreadsAndLargeValuesInDecimal) {
  PlotCommand command{kMax, std::numeric_limits<int64_t>::max(), NonceCountFor(3), -2, "", 18};
  const auto args = PlotArguments(command);
  EXPECT_EQ(args[1], "18446744073709551615");
  EXPECT_EQ(args[3], "9223372036854775807");
  EXPECT_EQ(args[5], "12288");
  EXPECT_EQ(args[7], "-2");
  EXPECT_EQ(args[9], "");
  EXPECT_EQ(args[11], "18G");
}

}  // namespace
}  // namespace kyv::gui
