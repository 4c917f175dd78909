// What the plot window decides before the plotter runs: the checks with an
// unfinished plot's bytes counted, the start nonce and the command, and the
// capacity the picker proposes.
#include "core/plot_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kyv/poc/plot_file.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::gui {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kGiB = uint64_t{1} << 30;

// A sparse unfinished plot of `size` bytes in dir.
void Unfinished(const std::string& dir, const poc::PlotFileName& plot, uint64_t size) {
  const fs::path file = fs::path(dir) / poc::UnfinishedPlotFileName(plot);
  std::ofstream(file).close();
  fs::resize_file(file, size);
}

TEST(CapacityForFreeBytes, WholeGibibytesRoundedDown) {
  EXPECT_EQ(CapacityForFreeBytes(0), 0u);
  EXPECT_EQ(CapacityForFreeBytes(kGiB - 1), 0u);
  EXPECT_EQ(CapacityForFreeBytes(kGiB + kGiB / 2), 1u);
  EXPECT_EQ(CapacityForFreeBytes(~uint64_t{0}), (~uint64_t{0}) >> 30);
}

TEST(DecidePlotStart, FreshPlotDrawsItsStartNonceOnlyAfterTheChecks) {
  testing::TempFolder dir("decide");
  int draws = 0;
  const auto draw = [&draws] { return ++draws, int64_t{99}; };
  uint64_t free = kFreeSpaceReserve + 2 * kGiB;
  const FreeSpaceSource space = [&free](const std::string&) { return free; };

  auto start = DecidePlotStart({dir.str(), "2", "8", "123", "-4"}, space, 4096, draw);
  ASSERT_TRUE(start.ok()) << start.message();
  EXPECT_FALSE(start->resumes);
  EXPECT_EQ(PlotArguments(start->command),
            (std::vector<std::string>{"-id", "123", "-sn", "99", "-n", "8192", "-t", "-4", "-path", dir.str(),
                                      "-mem", "8G"}));
  EXPECT_EQ(draws, 1);

  free -= 1;
  auto refused = DecidePlotStart({dir.str(), "2", "8", "123", "4"}, space, 4096, draw);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.message(), "磁盘可用空间不足");
  EXPECT_EQ(draws, 1);
}

// An unfinished plot of the same account and nonce count is finished: its
// start nonce is used and what it already holds counts as free.
TEST(DecidePlotStart, FinishesTheUnfinishedPlotAndCountsItsBytes) {
  testing::TempFolder dir("decide");
  Unfinished(dir.str(), {123, 700, 4096}, kGiB / 2);
  Unfinished(dir.str(), {124, 800, 4096}, kGiB);   // another account
  Unfinished(dir.str(), {123, 900, 8192}, kGiB);   // another capacity
  const auto draw = [] { return int64_t{5}; };
  const FreeSpaceSource space = [](const std::string&) { return kFreeSpaceReserve + kGiB / 2; };

  auto start = DecidePlotStart({dir.str(), "1", "8", "123", "4"}, space, 4096, draw);
  ASSERT_TRUE(start.ok()) << start.message();
  EXPECT_TRUE(start->resumes);
  EXPECT_EQ(start->command.startNonce, 700);
  EXPECT_EQ(start->command.nonceNum, 4096);

  // The same plot claimed by a running job is not offered again.
  PlotClaim claim = ClaimPlot(dir.str(), 123, 700, 4096);
  auto fresh = DecidePlotStart({dir.str(), "1", "8", "123", "4"}, space, 4096, draw);
  EXPECT_FALSE(fresh.ok());
  EXPECT_EQ(fresh.message(), "磁盘可用空间不足");
  claim.reset();

  // Texts the checks refuse look for nothing.
  EXPECT_FALSE(UnfinishedPlotFor(dir.str(), "123", "1.0", 4096));
  EXPECT_FALSE(UnfinishedPlotFor(dir.str(), "+123", "1", 4096));
  EXPECT_FALSE(UnfinishedPlotFor(dir.str(), "123", "18446744073709551615", 4096));
  EXPECT_TRUE(UnfinishedPlotFor(dir.str(), "123", "2", 4096));
}

}  // namespace
}  // namespace kyv::gui
