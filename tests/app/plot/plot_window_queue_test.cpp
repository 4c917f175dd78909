// Several folders picked in one use of the picker and plotted one after
// another, against a fake plotter that records its arguments in the folder
// it plots and waits there for a go.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <thread>

#include "config/config.h"
#include "kyv/platform/process.h"
#include "core/plot_failure_text.h"
#include "plot_window_fixture.h"
#include "utils/random.h"

namespace kyv::testing {
namespace {

using gui::TFormPlot;

namespace fs = std::filesystem;
namespace tk = toolkit;

constexpr uint64_t kGiB = uint64_t{1} << 30;
constexpr uint64_t kReserve = 134217728;

fs::path Utf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

class PlotQueueWindowTest : public PlotWindowTest {
 protected:
  void SetUp() override {
    PlotWindowTest::SetUp();
    // ASCII names: the fake plotter takes its arguments in the system's
    // code page on Windows.
    for (const char* name : {"plots 1", "plots 2", "plots 3"}) {
      const std::string folder = home_ / name;
      fs::create_directories(Utf8(folder));
      folders_.push_back(folder);
    }
    // Whole GiB beside the reserve: 1, 2 and 1.
    free_ = {{folders_[0], kReserve + kGiB}, {folders_[1], kReserve + 2 * kGiB}, {folders_[2], kReserve + kGiB}};
    gui::testing::SetFreeSpaceSource([this](const std::string& path) -> uint64_t {
      return free_.count(path) ? free_.at(path) : 0;
    });
    // Four nonces per GiB keep the numbers small.
    gui::testing::SetNoncesPerCapacityUnit(4);
    WritePlotter("args $10/args.txt\nout \\rCPU: 2 nonces done\\r\nwaitfile $10/go\n");
  }

  // The arguments the plotter of folder i got, and whether it has run.
  std::vector<std::string> ArgsOf(size_t i) const {
    std::vector<std::string> lines;
    std::ifstream in(Utf8(folders_[i]) / "args.txt");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void Go(size_t i) const { std::ofstream(Utf8(folders_[i]) / "go") << "go"; }
  bool Shows(TFormPlot* form, const std::string& caption) const { return form->LabelInfo->Caption() == caption; }

  std::vector<std::string> folders_;
  std::map<std::string, uint64_t> free_;
};

TEST_F(PlotQueueWindowTest, ThreeFoldersInOnePickPlottedOneAfterAnotherWithStopAndResume) {
  TFormPlot* form = NewWindow();
  ASSERT_TRUE(form);
  tk::testing::QueueDirectoryChoices({true, folders_});
  form->ButtonSel->Click();
  EXPECT_EQ(tk::testing::PickerCaptions(), std::vector<std::string>{"选择P盘目录"});
  EXPECT_EQ(form->EditPath->Text(), folders_[0] + "; " + folders_[1] + "; " + folders_[2]);
  EXPECT_EQ(form->EditPath->ToolTip(), folders_[0] + "\n" + folders_[1] + "\n" + folders_[2]);
  EXPECT_EQ(form->EditCapacity->Text(), "4");
  EXPECT_EQ(form->fields.filePaths, folders_);
  form->EditId->SetText("123");

  utils::SeedRandom(11);
  const int64_t start = utils::Random();
  utils::SeedRandom(11);
  form->ButtonStart->Click();
  EXPECT_EQ(form->ButtonStart->Caption(), "停止");
  ASSERT_TRUE(PumpUntil([&] { return Shows(form, "(1/3) 当前进度 50.00%"); })) << form->LabelInfo->Caption();
  EXPECT_EQ(form->ProgressBar1->Maximum(), 4);
  Go(0);
  ASSERT_TRUE(PumpUntil([&] { return Shows(form, "(2/3) 当前进度 25.00%"); })) << form->LabelInfo->Caption();
  EXPECT_EQ(form->ProgressBar1->Maximum(), 8);

  // Stop mid-queue: the plot keeps its progress, the rest waits.
  form->ButtonStart->Click();
  ASSERT_TRUE(WaitIdle(form));
  EXPECT_TRUE(Shows(form, "(2/3) 当前进度 25.00%"));
  EXPECT_TRUE(ArgsOf(2).empty());
  fs::remove(Utf8(folders_[1]) / "args.txt");
  // The next start resumes that plot and goes on with the queue.
  form->ButtonStart->Click();
  ASSERT_TRUE(PumpUntil([&] { return Shows(form, "(2/3) 当前进度 25.00%") && !ArgsOf(1).empty(); }));
  Go(1);
  ASSERT_TRUE(PumpUntil([&] { return Shows(form, "(3/3) 当前进度 50.00%"); })) << form->LabelInfo->Caption();
  Go(2);
  ASSERT_TRUE(WaitIdle(form));
  EXPECT_TRUE(Shows(form, "已完成"));
  EXPECT_EQ(form->ProgressBar1->Position(), 1);
  EXPECT_EQ(form->ButtonStart->Caption(), "开始");

  // One plot per folder, the start nonces following on.
  const std::vector<std::pair<int64_t, int64_t>> expected = {{start, 4}, {start + 4, 8}, {start + 12, 4}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(ArgsOf(i), (std::vector<std::string>{"-id", "123", "-sn", std::to_string(expected[i].first), "-n",
                                                   std::to_string(expected[i].second), "-t", form->Edit2->Text(),
                                                   "-path", folders_[i], "-mem", "8G"}))
        << i;
  }
  EXPECT_TRUE(tk::testing::ShownMessages().empty());
}

// A folder gone since the pick, and a lowered capacity: the queue passes
// the folder over, fills the others up to the total and names the failure
// at its end.
TEST_F(PlotQueueWindowTest, AFailingFolderIsNamedAndTheQueueGoesOn) {
  Go(0);
  Go(2);
  TFormPlot* form = NewWindow();
  ASSERT_TRUE(form);
  tk::testing::QueueDirectoryChoices({true, folders_});
  form->ButtonSel->Click();
  form->EditId->SetText("123");
  form->EditCapacity->SetText("2");
  fs::remove_all(Utf8(folders_[1]));
  free_.erase(folders_[1]);
  form->ButtonStart->Click();
  ASSERT_TRUE(WaitIdle(form));
  EXPECT_EQ(form->LabelInfo->Caption(), gui::QueueEndText(2, {folders_[1]}));
  ASSERT_EQ(ArgsOf(0).size(), 12u);
  ASSERT_EQ(ArgsOf(2).size(), 12u);
  EXPECT_EQ(ArgsOf(0)[5], "4");
  EXPECT_EQ(ArgsOf(2)[5], "4");
  config::CurrentConfig().Language.Set("en");
  // Within the total: one GiB each.
  form->EditCapacity->SetText("1");
  form->ButtonStart->Click();
  ASSERT_TRUE(WaitIdle(form));
  EXPECT_EQ(form->LabelInfo->Caption(), "Completed");
}

// A plot that ends by itself just as the application ends (its end not yet
// delivered when every plotter is killed) starts no further plot; the
// queue goes on at the user's next start.
TEST_F(PlotQueueWindowTest, NoFurtherPlotOnceThePlottersAreEnding) {
  TFormPlot* form = NewWindow();
  ASSERT_TRUE(form);
  tk::testing::QueueDirectoryChoices({true, folders_});
  form->ButtonSel->Click();
  form->EditId->SetText("123");
  form->ButtonStart->Click();
  ASSERT_TRUE(PumpUntil([&] { return Shows(form, "(1/3) 当前进度 50.00%"); }));
  const auto plotter = form->fields.process;
  Go(0);
  // Its end waits for the UI thread, which is not pumped meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!plotter->Finished() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(plotter->Finished());
  gui::KillAllPlotters();
  ASSERT_TRUE(WaitIdle(form));
  EXPECT_TRUE(ArgsOf(1).empty());
  EXPECT_TRUE(Shows(form, "(1/3) 当前进度 50.00%"));
  Go(1);
  Go(2);
  form->ButtonStart->Click();
  ASSERT_TRUE(WaitIdle(form));
  EXPECT_TRUE(Shows(form, "已完成"));
  ASSERT_EQ(ArgsOf(1).size(), 12u);
  EXPECT_EQ(ArgsOf(1)[5], "8");
}

}  // namespace
}  // namespace kyv::testing
