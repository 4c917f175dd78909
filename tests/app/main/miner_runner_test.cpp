// The miner runner through the real window: restarts, failed starts, kills
// on add / remove / save, and status from the miner's lines.
#include <filesystem>

#include "config/config.h"
#include "kyv/platform/process.h"
#include "kyv/toolkit/toolkit.h"
#include "main_window_fixture.h"

namespace kyv::testing {
namespace {

namespace tk = toolkit;
using std::chrono::milliseconds;
using std::chrono::seconds;

std::vector<std::string> Messages() { return tk::testing::ShownMessages(); }

TEST_F(MainWindowTest, RestartsAboutOneSecondAfterEachExit) {
  InstallMiner("exit 3\n");
  CreateWindow();
  ASSERT_TRUE(WaitForStarts(3));
  const auto starts = Starts();
  for (size_t i = 1; i < starts.size(); ++i) {
    const double gap = static_cast<double>(starts[i].nanoseconds - starts[i - 1].nanoseconds) / 1e9;
    EXPECT_GT(gap, 0.95) << i;
    EXPECT_LT(gap, 2.0) << i;
  }
  // No config.yaml beside the (empty) invocation path: the working folder's.
  EXPECT_EQ(starts[0].args, "-c " + work_ + "/config.yaml");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MainWindowTest, AFailedStartShowsOneMessagePerAttempt) {
  CreateWindow();  // no scavenger.exe in ~/miner
  ASSERT_TRUE(PumpUntil([] { return Messages().size() >= 2; }));
  const auto first = std::chrono::steady_clock::now();
  ASSERT_TRUE(PumpUntil([] { return Messages().size() >= 3; }));
  const auto gap = std::chrono::steady_clock::now() - first;
  EXPECT_GT(gap, milliseconds(900));
  EXPECT_LT(gap, milliseconds(2000));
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
    ASSERT_TRUE(WaitForStarts(startsBefore + 1, seconds(5)));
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

TEST_F(MainWindowTest, SavingDuringThePauseShowsTheKillFailure) {
  InstallMiner("exit 0\n");
  CreateWindow();
  ASSERT_TRUE(PumpUntil([&] {
    const auto process = form_->fields.process.load();
    return process != nullptr && process->Finished();
  }));
  form_->EditUrl->SetText("http://127.0.0.1:10/");
  form_->ButtonSave->Click();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "process has already exited");
  EXPECT_EQ(form_->fields.process.load(), nullptr);
  EXPECT_EQ(config::CurrentConfig().Url, "http://127.0.0.1:10/");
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

}  // namespace
}  // namespace kyv::testing
