// Unfinished plots in the chosen directory, resumed from the plot window
// against a fake plotter that records nothing and runs until stopped.
#include <gtest/gtest.h>

#include "kyv/poc/plot_file.h"

#include <fstream>

#include "plot_window_fixture.h"
#include "utils/random.h"

namespace kyv::testing {
namespace {

using gui::TFormPlot;

namespace fs = std::filesystem;
namespace tk = toolkit;

constexpr uint64_t kReserve = 134217728;

// An unfinished plot of the full size (sparse: it takes no disk), written
// `age` seconds ago.
void Unfinished(const fs::path& dir, const std::string& name, int age, uint64_t size = uint64_t{1} << 30) {
  const fs::path file = dir / (name + std::string(poc::kUnfinishedSuffix));
  std::ofstream(file).close();
  fs::resize_file(file, size);
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(age));
}

// The "-sn" value of the command line a click writes to standard output;
// empty when no line was written.
std::string StartNonceOfClick(TFormPlot* form) {
  ::testing::internal::CaptureStdout();
  form->ButtonStart->Click();
  const std::string line = ::testing::internal::GetCapturedStdout();
  const size_t sn = line.find(" -sn ");
  if (sn == std::string::npos) return "";
  return line.substr(sn + 5, line.find(' ', sn + 5) - sn - 5);
}

TEST_F(PlotWindowTest, ResumesTheUnfinishedPlotWrittenLastThatNoJobWrites) {
  WritePlotter("hang\n");
  Unfinished(plotDir_, "123_500_4096", 100);
  Unfinished(plotDir_, "123_700_4096", 10);
  // Newer, but not for this job: another capacity, another account, a name
  // the plotter would not write, and a plot already finished.
  Unfinished(plotDir_, "123_900_8192", 1, uint64_t{2} << 30);
  Unfinished(plotDir_, "124_950_4096", 1);
  Unfinished(plotDir_, "123_0800_4096", 1);
  Unfinished(plotDir_, "123_990_4096", 1);
  std::ofstream(plotDir_ / "123_990_4096") << "finished";
  TFormPlot* a = NewWindow();
  TFormPlot* b = NewWindow();
  TFormPlot* c = NewWindow();
  ASSERT_TRUE(a && b && c);
  for (TFormPlot* form : {a, b, c}) Fill(form, plotDir_.string() + "/", "1", "8", "123", "4");
  // Room for the reserve only: the unfinished plot's own space is the rest.
  freeBytes_ = kReserve - 1;
  EXPECT_EQ(StartNonceOfClick(a), "");
  EXPECT_EQ(tk::testing::ShownMessages(), std::vector<std::string>{"磁盘可用空间不足"});
  freeBytes_ = kReserve;
  EXPECT_EQ(StartNonceOfClick(a), "700");
  EXPECT_EQ(a->fields.nonceNum, 4096);
  // The next window does not take the file the first one writes (the path
  // spelled without the slash is the same directory).
  Fill(b, plotDir_.string(), "1", "8", "123", "4");
  EXPECT_EQ(StartNonceOfClick(b), "500");
  // Nothing left to resume: a new plot, which needs space of its own.
  EXPECT_EQ(StartNonceOfClick(c), "");
  freeBytes_ = uint64_t{100} << 30;
  utils::SeedRandom(99);
  const std::string fresh = std::to_string(utils::Random());
  utils::SeedRandom(99);
  EXPECT_EQ(StartNonceOfClick(c), fresh);
  EXPECT_EQ(tk::testing::ShownMessages().size(), 2u);

  // Once its job has ended, the file written last is free again.
  a->ButtonStart->Click();
  ASSERT_TRUE(WaitIdle(a));
  EXPECT_EQ(StartNonceOfClick(a), "700");
  for (TFormPlot* form : {a, b, c}) form->ButtonStart->Click();
  for (TFormPlot* form : {a, b, c}) ASSERT_TRUE(WaitIdle(form));
  // Another capacity finishes the plot of that capacity.
  Fill(a, plotDir_.string(), "2", "8", "123", "4");
  EXPECT_EQ(StartNonceOfClick(a), "900");
  a->ButtonStart->Click();
  ASSERT_TRUE(WaitIdle(a));
}

}  // namespace
}  // namespace kyv::testing
