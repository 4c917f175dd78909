// The miner runner through the real window: restarts, failed starts, kills
// on add / remove / save, and status from the miner's lines.
#include <algorithm>
#include <filesystem>
#include <thread>

#include "config/config.h"
#include "kyv/platform/process.h"
#include "kyv/toolkit/testing.h"
#include "kyv/toolkit/toolkit.h"
#include "main_window_fixture.h"

namespace kyv::testing {
namespace {

namespace tk = toolkit;
using std::chrono::milliseconds;
using std::chrono::seconds;

std::vector<std::string> Messages() { return tk::testing::ShownMessages(); }

// The gaps between starts are the pause plus the time to end one miner and
// start the next, which a loaded machine stretches: each gap must exceed the
// pause, and the shortest one shows the pause is not much longer.
TEST_F(MainWindowTest, RestartsAboutOneSecondAfterEachExit) {
  InstallMiner("exit 3\n");
  CreateWindow();
  ASSERT_TRUE(WaitForStarts(3, seconds(30)));
  const auto starts = Starts();
  double shortest = 1e9;
  for (size_t i = 1; i < starts.size(); ++i) {
    const double gap = static_cast<double>(starts[i].nanoseconds - starts[i - 1].nanoseconds) / 1e9;
    EXPECT_GT(gap, 0.95) << i;
    shortest = std::min(shortest, gap);
  }
  EXPECT_LT(shortest, 1.9);
  // No config.yaml beside the (empty) invocation path: the working folder's.
  EXPECT_EQ(starts[0].args, "-c " + work_ + "/config.yaml");
  EXPECT_TRUE(Messages().empty());
}

// The supervisor waits on each message until the UI thread has shown it, and
// only then pauses. So the time from just before the event pass that showed
// the second message to just after the pass that showed the third is at least
// the pause, however late the UI thread gets to run.
TEST_F(MainWindowTest, AFailedStartShowsOneMessagePerAttempt) {
  CreateWindow();  // no scavenger.exe in ~/miner
  using Clock = std::chrono::steady_clock;
  Clock::time_point beforeSecond{}, afterThird{};
  size_t shown = Messages().size();
  const auto end = Clock::now() + seconds(30);
  while (shown < 3 && Clock::now() < end) {
    const auto before = Clock::now();
    tk::testing::PumpEvents(10);
    const auto after = Clock::now();
    const size_t now = Messages().size();
    if (shown < 2 && now >= 2) beforeSecond = before;
    if (now >= 3) afterThird = after;
    shown = now;
    std::this_thread::sleep_for(milliseconds(2));
  }
  ASSERT_GE(shown, 3u);
  const auto gap = afterThird - beforeSecond;
  EXPECT_GT(gap, milliseconds(950));
  EXPECT_LT(gap, seconds(5));  // the attempts go on
  const std::string program = home_.path() + "/miner/scavenger.exe";
  for (const std::string& message : Messages()) EXPECT_NE(message.find(program), std::string::npos) << message;
  EXPECT_EQ(form_->fields.process.load(), nullptr);
}

TEST_F(MainWindowTest, AddRemoveAndSaveKillTheMinerWhichRestartsWithTheNewFile) {
  InstallMiner("hang\n");
  CreateWindow();
  ASSERT_TRUE(WaitForStarts(1));
  ASSERT_TRUE(PumpUntil([&] { return form_->fields.process.load() != nullptr; }));

  const auto expectKillAndRestart = [&](size_t startsBefore, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(form_->fields.process.load(), nullptr);
    ASSERT_TRUE(WaitForStarts(startsBefore + 1, seconds(20)));
    ASSERT_TRUE(PumpUntil([&] { return form_->fields.process.load() != nullptr; }));
  };

  // Add: the folder is saved, the miner killed, a new one started.
  const auto miner1 = form_->fields.process.load();
  tk::testing::QueueDirectoryChoice({true, work_});
  form_->ButtonAdd->Click();
  EXPECT_EQ(tk::testing::PickerCaptions(), std::vector<std::string>{"选择扫盘目录"});
  EXPECT_EQ(config::CurrentConfig().PlotDirs, std::vector<std::string>{work_});
  EXPECT_NE(ReadFile("config.yaml").find(work_), std::string::npos);
  EXPECT_EQ(form_->ListViewPath->RowCount(), 1);
  expectKillAndRestart(1, "add");
  EXPECT_TRUE(miner1->Finished());

  // The same folder again: a message, no kill.
  const auto miner2 = form_->fields.process.load();
  tk::testing::QueueDirectoryChoice({true, work_});
  form_->ButtonAdd->Click();
  EXPECT_EQ(Messages(), std::vector<std::string>{"已经添加过，请勿重复添加"});
  EXPECT_EQ(form_->fields.process.load(), miner2);
  // A cancelled picker changes nothing.
  form_->ButtonAdd->Click();
  EXPECT_EQ(form_->fields.process.load(), miner2);

  // Remove through the context menu: no row selected does nothing.
  tk::MenuItem* remove = form_->ListViewPath->GetPopupMenu()->Item(0);
  remove->Click();
  EXPECT_EQ(config::CurrentConfig().PlotDirs.size(), 1u);
  form_->ListViewPath->SetSelectedIndex(0);
  remove->Click();
  EXPECT_TRUE(config::CurrentConfig().PlotDirs.empty());
  EXPECT_EQ(ReadFile("config.yaml").find(work_), std::string::npos);
  EXPECT_EQ(form_->ListViewPath->RowCount(), 0);
  expectKillAndRestart(2, "remove");

  // Save: a changed URL is saved and kills; the same URL again does nothing.
  form_->EditUrl->SetText("http://127.0.0.1:9/");
  form_->ButtonSave->Click();
  EXPECT_EQ(config::CurrentConfig().Url, "http://127.0.0.1:9/");
  EXPECT_NE(ReadFile("config.yaml").find("url: http://127.0.0.1:9/"), std::string::npos);
  expectKillAndRestart(3, "save");
  const auto miner4 = form_->fields.process.load();
  form_->ButtonSave->Click();
  EXPECT_EQ(form_->fields.process.load(), miner4);
  EXPECT_EQ(Messages().size(), 1u);
}

// Between a miner's exit and the next start the window still holds the
// exited miner. The miner renames its program before it exits, so that no
// next start succeeds however long the UI thread takes to click.
TEST_F(MainWindowTest, SavingAfterTheMinerExitedShowsTheKillFailure) {
  const std::string program = home_.path() + "/miner/scavenger.exe";
  InstallMiner("retire " + program + "\nexit 0\n");
  CreateWindow();
  ASSERT_TRUE(PumpUntil([&] {
    const auto process = form_->fields.process.load();
    return process != nullptr && process->Finished();
  }));
  ASSERT_FALSE(std::filesystem::exists(program));
  const size_t before = Messages().size();  // failed starts, if any yet
  form_->EditUrl->SetText("http://127.0.0.1:10/");
  form_->ButtonSave->Click();
  ASSERT_EQ(Messages().size(), before + 1);
  EXPECT_EQ(Messages().back(), "process has already exited");
  EXPECT_EQ(form_->fields.process.load(), nullptr);
  EXPECT_EQ(config::CurrentConfig().Url, "http://127.0.0.1:10/");
  EXPECT_EQ(Starts().size(), 1u);
}

TEST_F(MainWindowTest, MinerLinesBecomeStatusAndCapacityCells) {
  config::CurrentConfig().PlotDirs = {"D:\\plots", "/other"};
  config::CurrentConfig().Language.Set("en");
  InstallMiner(
      "out 12:00:00 [INFO]  plot files loaded: total drives=2, total capacity=7.25 TiB\r\n"
      "out 12:00:00 [INFO]  path=D:\\plots, files=3, size=2.5 TiB\r\n"
      "out 12:00:05 [INFO]  new block: height=500, scoop=17\r\n"
      "err some complaint\n"
      "hang\n");
  CreateWindow();
  ASSERT_TRUE(PumpUntil([&] { return form_->LabelInfo->Caption() == "Information: Scan ..."; }));
  EXPECT_EQ(form_->LabelCapacity->Caption(), "Capacity: 7.25 TiB");
  EXPECT_EQ(form_->LabelTask->Caption(), "Job: 500");
  EXPECT_EQ(form_->ListViewPath->Row(0).Cell(1), "2.5 TiB");
  EXPECT_EQ(form_->ListViewPath->Row(1).Cell(1), "--");

  // A language change re-captions from the stored texts.
  form_->ComboBoxLanguage->Choose(0);
  EXPECT_EQ(form_->LabelTask->Caption(), "任务: 500");
  EXPECT_EQ(form_->LabelInfo->Caption(), "信息: Scan ...");
}

// A capacity line sets the cells of its directory's rows only: every one of
// many folders gets its value, a folder listed twice shows it in both rows,
// and the user's selection survives the miner's lines.
TEST_F(MainWindowTest, CapacityLinesTouchOnlyTheirRowsAndKeepTheSelection) {
  constexpr int kFolders = 500;
  std::vector<std::string> dirs;
  std::string script;
  for (int i = 0; i < kFolders; ++i) {
    dirs.push_back("/plots/" + std::to_string(i));
    script += "out path=/plots/" + std::to_string(i) + ", files=1, size=" + std::to_string(i) + " TiB\n";
  }
  dirs.push_back("/plots/7");    // listed twice
  dirs.push_back("/unreported");
  script += "out plot files loaded: total drives=1, total capacity=9 TiB\nhang\n";
  config::CurrentConfig().PlotDirs = dirs;
  InstallMiner(script);
  CreateWindow();
  form_->ListViewPath->SetSelectedIndex(kFolders + 1);
  ASSERT_TRUE(PumpUntil([&] { return form_->LabelCapacity->Caption() == "容量: 9 TiB"; }));
  tk::ListView* list = form_->ListViewPath;
  ASSERT_EQ(list->RowCount(), kFolders + 2);
  for (int i = 0; i < kFolders; ++i) {
    ASSERT_EQ(list->Row(i).Cell(1), std::to_string(i) + " TiB") << i;
    ASSERT_EQ(list->Row(i).Cell(2), "0 B") << i;  // no such folder
  }
  EXPECT_EQ(list->Row(kFolders).Cell(1), "7 TiB");
  EXPECT_EQ(list->Row(kFolders + 1).Cell(1), "--");
  EXPECT_EQ(list->SelectedIndex(), kFolders + 1);
}

}  // namespace
}  // namespace kyv::testing
