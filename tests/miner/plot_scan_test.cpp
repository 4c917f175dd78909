#include "kyv/miner/plot_scan.h"

#include <gtest/gtest.h>

#include <fstream>

#include "plot_fixture.h"

namespace kyv::miner {
namespace {

void Touch(const std::filesystem::path& p, size_t bytes) {
  std::ofstream(p, std::ios::binary).close();
  std::filesystem::resize_file(p, bytes);
}

TEST(PlotScan, KeepsFinishedPoc2FilesOnly) {
  testing::TempFolder dir("scan");
  const std::filesystem::path a = dir / "a";
  std::filesystem::create_directories(a);
  Touch(a / "123_0_2", 2 * 262144);
  Touch(a / "123_2_1", 262144);
  Touch(a / "123_3_4.plotting", 4 * 262144);  // still being written
  Touch(a / "123_0_4_4", 4 * 262144);         // PoC1 with stagger
  Touch(a / "123_9_3", 3 * 262144 - 1);       // wrong size: warned
  Touch(a / "notes.txt", 10);
  std::filesystem::create_directories(a / "123_20_1");  // a folder with a plot name

  const PlotSet set = ScanPlotDirs({a.string(), dir / "missing", a.string()});
  ASSERT_EQ(set.dirs.size(), 2u);  // the duplicate entry is mined once
  const PlotDir& d = set.dirs[0];
  ASSERT_EQ(d.files.size(), 2u);
  EXPECT_EQ(d.files[0].name, "123_0_2");
  EXPECT_EQ(d.files[1].name, "123_2_1");
  EXPECT_EQ(d.files[0].id, (poc::PlotFileName{123, 0, 2}));
  EXPECT_EQ(d.bytes, 3u * 262144);
  EXPECT_FALSE(set.dirs[1].usable);
  EXPECT_EQ(set.drives.size(), 1u);
  EXPECT_EQ(set.drives[0].size(), 2u);
  EXPECT_EQ(set.total_bytes, 3u * 262144);
  ASSERT_EQ(set.warnings.size(), 2u);
  EXPECT_NE(set.warnings[0].find("123_9_3"), std::string::npos) << set.warnings[0];
  EXPECT_NE(set.warnings[1].find("missing"), std::string::npos) << set.warnings[1];
}

TEST(PlotScan, FormatsTiBWithFourDecimals) {
  EXPECT_EQ(FormatTiB(0), "0.0000");
  EXPECT_EQ(FormatTiB(uint64_t{1} << 40), "1.0000");
  EXPECT_EQ(FormatTiB((uint64_t{3} << 40) / 2), "1.5000");
  EXPECT_EQ(FormatTiB(uint64_t{1} << 30), "0.0010");
  EXPECT_EQ(FormatTiB(262144), "0.0000");
}

}  // namespace
}  // namespace kyv::miner
