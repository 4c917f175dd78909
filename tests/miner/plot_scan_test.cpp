#include "kyv/miner/plot_scan.h"

#include <gtest/gtest.h>

#include "kyv/poc/plot_file.h"

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "kyv/platform/files.h"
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
  Touch(a / poc::UnfinishedPlotFileName({123, 3, 4}), 4 * 262144);  // still being written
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
  EXPECT_EQ(set.totalBytes, 3u * 262144);
  ASSERT_EQ(set.warnings.size(), 3u);
  EXPECT_NE(set.warnings[0].text.find("123_9_3"), std::string::npos) << set.warnings[0].text;
  EXPECT_NE(set.warnings[1].text.find("missing"), std::string::npos) << set.warnings[1].text;
  EXPECT_EQ(set.warnings[2].text,
            "plot directory " + a.string() + " is listed twice; its plot files are counted once");
}

// One folder under several names, and one plot file under two names, is
// mined and counted once: plot files are told apart by the file itself, not
// by its path. Each repeated folder is warned about once and lists no files.
TEST(PlotScan, ThePlotsOfAFolderListedUnderSeveralNamesCountOnce) {
  testing::TempFolder dir("dupes");
  const std::filesystem::path p = dir / "p";
  const std::filesystem::path q = dir / "q";
  std::filesystem::create_directories(p);
  std::filesystem::create_directories(q);
  Touch(p / "7_0_2", 2 * 262144);
  Touch(q / "7_2_1", 262144);
  std::error_code linked;
  std::filesystem::create_hard_link(p / "7_0_2", q / "7_0_2", linked);  // the same file in a second folder
  std::vector<std::string> names = {p.string(), p.string() + "/", p.string() + "/.",
                                    (p / ".." / "p").string(), q.string()};
  std::error_code symlinked;
  std::filesystem::create_directory_symlink(p, dir / "link", symlinked);
  if (!symlinked) names.push_back(dir / "link");
  if (p.string().front() == '/') names.push_back("/" + p.string());  // //p names p on POSIX

  const PlotSet set = ScanPlotDirs(names);
  EXPECT_EQ(set.totalBytes, 3u * 262144);
  ASSERT_EQ(set.drives.size(), 1u);
  ASSERT_EQ(set.drives[0].size(), 2u);
  EXPECT_EQ(set.drives[0][0].name, "7_0_2");
  EXPECT_EQ(set.drives[0][1].name, "7_2_1");
  ASSERT_EQ(set.dirs.size(), names.size());
  EXPECT_EQ(set.dirs[0].files.size(), 1u);
  EXPECT_EQ(set.dirs[0].bytes, 2u * 262144);
  EXPECT_EQ(set.dirs[4].files.size(), 1u) << "q's own file only";
  EXPECT_EQ(set.dirs[4].bytes, 262144u);

  std::vector<std::string> expected;
  for (size_t i = 1; i < names.size(); ++i) {
    if (i == 4) {
      if (!linked) expected.push_back("skipping plot file " + q.string() + "/7_0_2: the same file as " +
                                      p.string() + "/7_0_2");
      continue;
    }
    EXPECT_TRUE(set.dirs[i].files.empty()) << names[i];
    EXPECT_EQ(set.dirs[i].bytes, 0u) << names[i];
    expected.push_back("plot directory " + names[i] + " is the same folder as " + p.string() +
                       "; its plot files are counted once");
  }
  std::vector<std::string> texts;
  for (const ScanWarning& w : set.warnings) texts.push_back(w.text);
  EXPECT_EQ(texts, expected);
}

// A warning's subject is the file as it stands: it stays while other files
// change and changes with the file's time of change or size.
TEST(PlotScan, AWarningsSubjectFollowsItsFileOnly) {
  testing::TempFolder dir("subject");
  const std::filesystem::path a = dir / "a";
  std::filesystem::create_directories(a);
  Touch(a / "5_0_1", 0);
  auto subject = [&] {
    const PlotSet set = ScanPlotDirs({a.string()});
    return set.warnings.size() == 1 ? set.warnings[0].subject : std::string("?");
  };
  const std::string first = subject();
  Touch(a / "5_1_1", 262144);  // another file
  EXPECT_EQ(subject(), first);
  std::filesystem::last_write_time(a / "5_0_1", std::filesystem::last_write_time(a / "5_0_1") + std::chrono::seconds(5));
  const std::string touched = subject();
  EXPECT_NE(touched, first);
  std::filesystem::resize_file(a / "5_0_1", 10);
  EXPECT_NE(subject(), touched);
}

// A folder past MAX_PATH (260 UTF-16 units) is listed like any other; a
// folder the system refuses (a name longer than any it takes) gets one
// warning with the system's reason, a missing one the warning that says so.
// (The Windows runtime listed the long folder as empty, without a word.)
TEST(PlotScan, LongFoldersAreListedAndRefusedOnesWarnedWithTheReason) {
  testing::TempFolder dir("long");
  std::string deep = dir.str();
  for (const std::string& name : {"\xE7\x9B\x98 " + std::string(100, 'a'), std::string(100, 'b'), std::string(80, 'c')}) {
    deep += "/" + name;
    ASSERT_TRUE(platform::CreateDirectory(deep, 0755).ok()) << deep;
  }
  ASSERT_TRUE(platform::WriteWholeFile(deep + "/7_0_1", std::string(262144, 'x'), 0644).ok());
  const std::string missing = dir / "missing";
  const std::string tooLong = dir.str() + "/" + std::string(40000, 'n');

  const PlotSet set = ScanPlotDirs({deep, missing, tooLong});
  ASSERT_EQ(set.dirs.size(), 3u);
  EXPECT_TRUE(set.dirs[0].usable);
  ASSERT_EQ(set.dirs[0].files.size(), 1u);
  EXPECT_EQ(set.dirs[0].files[0].name, "7_0_1");
  EXPECT_EQ(set.totalBytes, 262144u);
  ASSERT_EQ(set.warnings.size(), 2u);
  EXPECT_EQ(set.warnings[0].text, "plot directory not found: " + missing);
  // POSIX refuses the name with its reason; wine reports it as not found.
  const std::string refused = "cannot open plot directory " + tooLong + ": ";
  const std::string& text = set.warnings[1].text;
  const bool withReason = text.rfind(refused, 0) == 0 && text.size() > refused.size();
  EXPECT_TRUE(withReason || text == "plot directory not found: " + tooLong) << text.substr(0, 80);
  EXPECT_EQ(set.warnings[1].subject, tooLong);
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
