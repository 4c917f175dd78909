// The real plotter run from the plot window, and the real miner mining the
// plot it made against the local test pool, which checks every deadline by
// recomputing it. A small nonce count per unit of capacity keeps it short.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "config/config.h"
#include "line_child.h"
#include "plot_window_fixture.h"
#include "utils/random.h"

namespace kyv::testing {
namespace {

using gui::TFormPlot;

namespace fs = std::filesystem;

constexpr int64_t kNonces = 32;

using Child = kyv::testing::LineChild;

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
  const std::string listening = pool.LineWith("listening on ");
  ASSERT_FALSE(listening.empty());
  const std::string url = listening.substr(listening.find("http://"), listening.find_last_not_of("\r\n") -
                                                                          listening.find("http://") + 1);
  config::Config settings;
  settings.SetDefaults();
  settings.PlotDirs = {plotDir_.string()};
  settings.Url = url;
  settings.GetMiningInfoInterval = 200;
  settings.ConsoleLogPattern = "{m}{n}";
  const fs::path settingsFile = home_.path() / "config.yaml";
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
  EXPECT_NE(miner.LineWith("path=" + plotDir_.string() + ", files=1"), "");
  const std::string accepted = miner.LineWith("deadline accepted: account=123, nonce=");
  done = true;
  watchdog.join();
  ASSERT_NE(accepted, "");
  const int64_t nonce = std::stoll(accepted.substr(accepted.find("nonce=") + 6));
  EXPECT_GE(nonce, startNonce);
  EXPECT_LT(nonce, startNonce + kNonces);
}

}  // namespace
}  // namespace kyv::testing
