// The real plotter run from the plot window, and the real miner mining the
// plot it made against the local test pool, which checks every deadline by
// recomputing it. A small nonce count per unit of capacity keeps it short.
#include <gtest/gtest.h>

#include "kyv/poc/plot_file.h"

#include <atomic>
#include <thread>

#include "config/config.h"
#include "kyv/testing/child_program.h"
#include "plot_window_fixture.h"
#include "utils/random.h"

namespace kyv::testing {
namespace {

using gui::TFormPlot;

namespace fs = std::filesystem;

constexpr int64_t kNonces = 32;

using Child = kyv::testing::ChildProgram;

TEST_F(PlotWindowTest, RealPlotterMakesAPlotThatTheMinerMines) {
  fs::create_directories(plotter_.parent_path());
  fs::copy_file(KYV_PLOT_PROGRAM, plotter_);
  gui::testing::SetNoncesPerCapacityUnit(kNonces);
  TFormPlot* form = NewWindow();
  ASSERT_TRUE(form);
  Fill(form, plotDir_.string(), "1", "1", "123", "2");
  utils::SeedRandom(7);
  const int64_t startNonce = utils::Random();
  utils::SeedRandom(7);
  ::testing::internal::CaptureStdout();
  form->ButtonStart->Click();
  // The capture is ended before any assertion can leave the test early.
  const bool idle = PumpUntil([form] { return form->fields.process == nullptr && form->LabelInfo->Caption() == "已完成"; },
                              std::chrono::minutes(2));
  const std::string copies = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(idle) << form->LabelInfo->Caption() << "\n" << copies;
  EXPECT_NE(copies.find("CPU: 32 nonces done"), std::string::npos) << copies;
  const fs::path plot = plotDir_ / ("123_" + std::to_string(startNonce) + "_32");
  ASSERT_TRUE(fs::exists(plot)) << copies;
  EXPECT_EQ(fs::file_size(plot), static_cast<uintmax_t>(kNonces) * 262144);

  Child pool(KYV_POOL_PROGRAM, {"--port", "0", "--target-deadline", "18446744073709551615"});
  const std::string listening = pool.NextOutLineWith("listening on ");
  ASSERT_FALSE(listening.empty());
  const std::string url = listening.substr(listening.find("http://"), listening.find_last_not_of("\r\n") -
                                                                          listening.find("http://") + 1);
  config::Config settings;
  settings.SetDefaults();
  settings.PlotDirs = {plotDir_.string()};
  settings.Url = url;
  settings.GetMiningInfoInterval = 200;
  settings.ConsoleLogPattern = "{m}{n}";
  const fs::path settingsFile = home_ / "config.yaml";
  ASSERT_TRUE(settings.SaveTo(settingsFile.string()).ok());

  // The miner writes its log files beside its working directory.
  const fs::path oldCwd = fs::current_path();
  fs::current_path(home_.path());
  Child miner(KYV_MINE_PROGRAM, {"-c", settingsFile.string()});
  fs::current_path(oldCwd);
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 2400 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!done && miner.process) (void)miner.process->Kill();
  });
  EXPECT_NE(miner.NextOutLineWith("path=" + plotDir_.string() + ", files=1"), "");
  const std::string accepted = miner.NextOutLineWith("deadline accepted: account=123, nonce=");
  done = true;
  watchdog.join();
  ASSERT_NE(accepted, "");
  const int64_t nonce = std::stoll(accepted.substr(accepted.find("nonce=") + 6));
  EXPECT_GE(nonce, startNonce);
  EXPECT_LT(nonce, startNonce + kNonces);
}

#if defined(KYV_PLOT_PROGRAM)
// The "-sn" and "-n" values of the command line in the captured output.
std::string StartAndCount(const std::string& copies) {
  const size_t sn = copies.find("-sn ");
  if (sn == std::string::npos) return "";
  return copies.substr(sn + 4, copies.find(" -t ", sn) - sn - 4);
}

// The done count of the plotter's resume record, or -1.
int64_t RecordedDone(const fs::path& record) {
  const std::string text = ReadWholeFile(record);
  const size_t last = text.find_last_of(' ');
  if (text.empty() || last == std::string::npos) return -1;
  return std::stoll(text.substr(last + 1));
}
#endif

// Start, stop mid-way, start again with the same inputs: the same file is
// finished from where it stopped and equals an uninterrupted plot; another
// capacity starts a new plot instead.
TEST_F(PlotWindowTest, SlowRealPlotterResumesTheStoppedPlot) {
#if !defined(KYV_PLOT_PROGRAM)
  GTEST_SKIP() << "kyv-plot not built";
#else
  fs::create_directories(plotter_.parent_path());
  fs::copy_file(KYV_PLOT_PROGRAM, plotter_);
  // Four batches of 256 nonces with two threads: a few seconds in all.
  constexpr int64_t kResumeNonces = 1024;
  gui::testing::SetNoncesPerCapacityUnit(kResumeNonces);
  TFormPlot* form = NewWindow();
  ASSERT_TRUE(form);
  Fill(form, plotDir_.string(), "1", "1", "123", "2");
  utils::SeedRandom(11);
  const std::string sn = std::to_string(utils::Random());
  utils::SeedRandom(11);
  const std::string name = "123_" + sn + "_1024";

  ::testing::internal::CaptureStdout();
  form->ButtonStart->Click();
  // The first batch is flushed to disk before it is recorded; a disk busy
  // with other writers can hold a flush for many seconds.
  const bool flushed =
      PumpUntil([&] { return RecordedDone(plotDir_ / (name + std::string(poc::kProgressRecordSuffix))) > 0; }, std::chrono::minutes(2));
  form->ButtonStart->Click();  // stop
  const bool ended = WaitIdle(form);
  std::string copies = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(flushed && ended) << copies;
  EXPECT_EQ(StartAndCount(copies), sn + " -n 1024");
  EXPECT_EQ(form->ButtonStart->Caption(), "开始");
  EXPECT_EQ(form->LabelInfo->Caption().rfind("当前进度 ", 0), 0u) << form->LabelInfo->Caption();
  EXPECT_GT(form->ProgressBar1->Position(), 1);
  EXPECT_TRUE(fs::exists(plotDir_ / (name + std::string(poc::kUnfinishedSuffix))));
  const int64_t stoppedAt = RecordedDone(plotDir_ / (name + std::string(poc::kProgressRecordSuffix)));
  ASSERT_GT(stoppedAt, 0);
  ASSERT_LT(stoppedAt, kResumeNonces);

  // Another capacity: a new plot with a new start nonce.
  Fill(form, plotDir_.string(), "2", "1", "123", "2");
  ::testing::internal::CaptureStdout();
  form->ButtonStart->Click();
  form->ButtonStart->Click();
  ASSERT_TRUE(WaitIdle(form));
  copies = ::testing::internal::GetCapturedStdout();
  const std::string other = StartAndCount(copies);
  EXPECT_EQ(other.substr(other.find(' ')), " -n 2048") << copies;
  EXPECT_NE(other.substr(0, other.find(' ')), sn);

  Fill(form, plotDir_.string(), "1", "1", "123", "2");
  ::testing::internal::CaptureStdout();
  form->ButtonStart->Click();
  const bool done = PumpUntil([&] { return form->fields.process == nullptr && !form->HasJob(); },
                              std::chrono::minutes(2));
  copies = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(done) << copies;
  EXPECT_EQ(StartAndCount(copies), sn + " -n 1024");
  EXPECT_EQ(form->LabelInfo->Caption(), "已完成");
  EXPECT_EQ(form->ProgressBar1->Position(), 1);
  EXPECT_EQ(copies.find("CPU: 0 nonces done"), std::string::npos) << "started over: " << copies;
  EXPECT_NE(copies.find("CPU: " + std::to_string(stoppedAt) + " nonces done"), std::string::npos) << copies;
  ASSERT_TRUE(fs::exists(plotDir_ / name));
  EXPECT_FALSE(fs::exists(plotDir_ / (name + std::string(poc::kUnfinishedSuffix))));
  EXPECT_FALSE(fs::exists(plotDir_ / (name + std::string(poc::kProgressRecordSuffix))));
  // No second plot of this capacity, finished or not.
  size_t sameCapacity = 0;
  for (const auto& entry : fs::directory_iterator(plotDir_)) {
    const std::string file = entry.path().filename().string();
    sameCapacity += file.find("_1024") != std::string::npos;
  }
  EXPECT_EQ(sameCapacity, 1u);

  // The same plot in one go, straight from the plotter.
  const fs::path whole = home_ / "whole";
  fs::create_directories(whole);
  Child reference(KYV_PLOT_PROGRAM, {"-id", "123", "-sn", sn, "-n", "1024", "-t", "4", "-path", whole.string(),
                                     "-mem", "1G"});
  ASSERT_TRUE(reference.process);
  ASSERT_EQ(reference.process->Wait().value(), 0);
  EXPECT_TRUE(ReadWholeFile(plotDir_ / name) == ReadWholeFile(whole / name)) << "resumed plot differs";
#endif
}

}  // namespace
}  // namespace kyv::testing
