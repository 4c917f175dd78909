// The plot window's failure texts: each kind in each language, long paths
// shortened in the middle, the lines within the information label.
#include "core/plot_failure_text.h"

#include <gtest/gtest.h>

#include "config/config.h"

namespace kyv::gui {
namespace {

using poc::PlotFailure;

class PlotFailureTextTest : public ::testing::Test {
 protected:
  void TearDown() override { config::CurrentConfig().Language.Set(""); }
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

TEST(TextColumns, WideCharactersTakeTwo) {
  EXPECT_EQ(TextColumns(""), 0);
  EXPECT_EQ(TextColumns("D:\\plots"), 8);
  EXPECT_EQ(TextColumns("挖矿 工具"), 9);
  EXPECT_EQ(TextColumns("目录：…"), 7);  // the full-width colon is wide, the ellipsis is not
  EXPECT_EQ(ShortenMiddle("short", 5), "short");
  EXPECT_EQ(ShortenMiddle("abcdefghij", 7), "ab…ghij");  // a third for the start
  EXPECT_EQ(ShortenMiddle("挖矿工具盘一二三", 8), "挖…二三");  // whole characters only
}

TEST_F(PlotFailureTextTest, ShortTextsOnOneLineInEachLanguage) {
  // A line that fits shows sentence and path together; one that does not
  // breaks after the sentence.
  PlotFailureFacts facts{PlotFailure::kFolderMissing, 4, "D:\\盘 1", {123, 99, 4096}, "ignored"};
  const struct {
    PlotFailure kind;
    int status;
    std::string line;
    const char* cn;
    const char* en;
  } cases[] = {
      {PlotFailure::kNoSpace, 3, "", "磁盘空间不足：D:\\盘 1", "Not enough free disk space: D:\\盘 1"},
      {PlotFailure::kFolderMissing, 4, "", "目录不存在：D:\\盘 1", "Folder does not exist: D:\\盘 1"},
      {PlotFailure::kNotAFolder, 5, "", "不是目录：D:\\盘 1", "Not a folder: D:\\盘 1"},
      {PlotFailure::kNotWritable, 6, "", "目录不可写：D:\\盘 1", "Folder is not writable: D:\\盘 1"},
      {PlotFailure::kLocked, 7, "", "另一个P盘程序正在写入：D:\\盘 1\\123_99_4096.plotting",
       "Another plotter is writing: D:\\盘 1\\\n123_99_4096.plotting"},
      {PlotFailure::kPlotExists, 8, "", "P盘文件已存在：D:\\盘 1\\123_99_4096",
       "Plot file already exists: D:\\盘 1\\123_99_4096"},
      {PlotFailure::kNoMemory, 9, "", "内存不足，请减小缓存大小", "Not enough memory, lower the cache size"},
      {PlotFailure::kDiskFull, 10, "", "写入时磁盘已满：D:\\盘 1\\123_99_4096.plotting",
       "Disk full while writing: D:\\盘 1\\\n123_99_4096.plotting"},
      {PlotFailure::kLinkInTheWay, 11, "", "链接挡住了P盘文件：D:\\盘 1\\123_99_4096.plotting",
       "A link is in the way of: D:\\盘 1\\\n123_99_4096.plotting"},
      {PlotFailure::kBadArgument, 2, "kyv-plot: -t 0", "P盘参数错误：kyv-plot: -t 0",
       "Bad plot setting: kyv-plot: -t 0"},
      {PlotFailure::kOther, 1, "out of memory", "P盘失败：out of memory", "Plotting failed: out of memory"},
      {PlotFailure::kOther, 139, "", "P盘失败：exit status 139", "Plotting failed: exit status 139"},
  };
  for (const auto& c : cases) {
    facts.kind = c.kind;
    facts.exitStatus = c.status;
    facts.plotterLine = c.line;
    config::CurrentConfig().Language.Set("cn");
    EXPECT_EQ(PlotFailureText(facts), c.cn);
    config::CurrentConfig().Language.Set("en");
    EXPECT_EQ(PlotFailureText(facts), c.en);
  }
  EXPECT_EQ(poc::PlotFailureOfExitStatus(4), PlotFailure::kFolderMissing);
  EXPECT_EQ(poc::PlotFailureOfExitStatus(139), PlotFailure::kOther);  // killed by a signal
  EXPECT_EQ(poc::PlotFailureOfExitStatus(-1), PlotFailure::kOther);
}

// A long path follows the sentence over both lines, shortened in the middle
// so that its start and the file's or folder's own name both show.
TEST_F(PlotFailureTextTest, LongPathsShortenedInTheMiddleWithinTheLines) {
  std::string folder = "C:\\Users\\挖矿用户";
  for (int i = 0; i < 12; ++i) folder += "\\很长的目录名称 " + std::to_string(i);
  folder += "\\挖矿 工具\\盘 1";
  // The longest plot name there is: 20 + 19 + 14 digits.
  const poc::PlotFileName plot{18446744073709551615u, 9223372036854775807u, 70368744177663u};
  const PlotFailureFacts base{PlotFailure::kOther, 1, folder, plot, ""};
  for (const char* code : {"cn", "en"}) {
    config::CurrentConfig().Language.Set(code);
    for (PlotFailure kind : {PlotFailure::kFolderMissing, PlotFailure::kNotWritable, PlotFailure::kNoSpace,
                             PlotFailure::kLocked, PlotFailure::kPlotExists}) {
      PlotFailureFacts facts = base;
      facts.kind = kind;
      const std::string text = PlotFailureText(facts);
      SCOPED_TRACE(text);
      const auto lines = Lines(text);
      ASSERT_EQ(lines.size(), 2u);
      for (const auto& line : lines) EXPECT_LE(TextColumns(line), kInfoColumns);
      const std::string flat = lines[0] + lines[1];
      EXPECT_NE(flat.find("C:\\Users\\"), std::string::npos);
      EXPECT_NE(flat.find("…"), std::string::npos);
      const bool aboutFile = kind == PlotFailure::kLocked || kind == PlotFailure::kPlotExists;
      EXPECT_NE(flat.find(aboutFile ? "\\" + poc::FormatPlotFileName(plot) : "\\盘 1"), std::string::npos);
    }
  }
  config::CurrentConfig().Language.Set("cn");
  PlotFailureFacts locked = base;
  locked.kind = PlotFailure::kLocked;
  locked.plot = {123, 99, 4096};
  EXPECT_EQ(PlotFailureText(locked),
            "另一个P盘程序正在写入：C:\\Users\\挖矿用户\\很长的目录\n"
            "名称 0\\很长… 11\\挖矿 工具\\盘 1\\123_99_4096.plotting");
  // The plotter's own long line is shortened the same way.
  PlotFailureFacts other = base;
  other.plotterLine = "kyv-plot: cannot write " + folder + "\\123_99_4096.plotting: Input/output error";
  const auto lines = Lines(PlotFailureText(other));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("P盘失败：kyv-plot: cannot write C:", 0), 0u);
  EXPECT_NE(lines[1].find("Input/output error"), std::string::npos);
}

}  // namespace
}  // namespace kyv::gui
