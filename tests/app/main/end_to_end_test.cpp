// The real application logic with the real miner on a small plot made by the
// real plotter, against the local test pool: the three status lines and the
// capacity cell show what the miner reported.
#include <filesystem>

#include "config/config.h"
#include "kyv/testing/child_program.h"
#include "main_window_fixture.h"

namespace kyv::testing {
namespace {

namespace fs = std::filesystem;

using Child = kyv::testing::ChildProgram;

// The text after the last marker in text, up to the first of stops, or "".
std::string Last(const std::string& text, const std::string& marker, const char* stops) {
  const size_t at = text.rfind(marker);
  if (at == std::string::npos) return "";
  const size_t from = at + marker.size();
  return text.substr(from, text.find_first_of(stops, from) - from);
}

TEST_F(MainWindowTest, RealMinerOnARealPlotFeedsTheStatusLines) {
  const std::string plots = home_.path() + "/plots";
  fs::create_directories(plots);
  {
    Child plotter(KYV_PLOT_PROGRAM, {"-id", "123", "-sn", "0", "-n", "32", "-t", "1", "-path", plots, "-mem", "64"});
    ASSERT_TRUE(plotter.process);
    const auto exit = plotter.process->Wait();
    ASSERT_TRUE(exit.ok() && *exit == 0) << exit.message();
  }
  ASSERT_EQ(fs::file_size(plots + "/123_0_32"), 32u * 262144u);

  Child pool(KYV_POOL_PROGRAM, {"--port", "0", "--target-deadline", "18446744073709551615"});
  const std::string listening = pool.NextOutLineWith("listening on ");
  ASSERT_FALSE(listening.empty());
  const std::string url = "http://" + Last(listening, "http://", " \t\r\n");
  ASSERT_GT(url.size(), 7u) << listening;

  config::Config& settings = config::CurrentConfig();
  settings.SetDefaults();
  settings.PlotDirs = {plots};
  settings.Url = url;
  settings.GetMiningInfoInterval = 200;
  settings.Language.Set("en");
  ASSERT_TRUE(settings.Save().ok());
  InstallProgram(KYV_MINE_PROGRAM);

  ::testing::internal::CaptureStdout();
  CreateWindow();
  const bool reported = PumpUntil(
      [&] {
        return form_->LabelInfo->Caption().rfind("Information: Consume ", 0) == 0 &&
               form_->LabelCapacity->Caption() != "Capacity: --" && form_->ListViewPath->Row(0).Cell(1) != "--";
      },
      std::chrono::seconds(60));
  const std::string copies = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(reported) << copies;

  const std::string height = Last(copies, "new block: height=", ",");
  const std::string total = Last(copies, "total capacity=", "\r\n");
  const std::string size = Last(copies, "path=" + plots + ", files=1, size=", "\r\n");
  const std::string roundtime = Last(copies, "roundtime=", ",");
  ASSERT_FALSE(height.empty() || total.empty() || size.empty() || roundtime.empty()) << copies;
  EXPECT_EQ(form_->LabelTask->Caption(), "Job: " + height);
  EXPECT_EQ(form_->LabelCapacity->Caption(), "Capacity: " + total);
  EXPECT_EQ(form_->LabelInfo->Caption(), "Information: Consume " + roundtime);
  EXPECT_EQ(form_->ListViewPath->Row(0).Cell(1), size);
  // Each copied line keeps its own line end and gets one more.
  EXPECT_NE(copies.find("TiB\n\n"), std::string::npos) << copies;
}

}  // namespace
}  // namespace kyv::testing
