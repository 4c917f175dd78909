// kyv_app_flood_bench: the main window against a miner that floods its output.
//
// Runs the real main window offscreen (or on $DISPLAY's platform when
// QT_QPA_PLATFORM is set) with kyv_app_flood_miner installed as the miner in
// a temporary home folder, and reports on standard error how long the window
// took to take in every line, the longest pause of the UI thread (a 10 ms
// timer's largest gap) and the resident memory before, at its peak and after.
// The application's copy of the miner's lines goes to standard output.
//
// With KYV_FLOOD_PLOT_DIRS=N it measures many plot folders instead: N empty
// folders are made and saved in config.yaml, and the real kyv-mine is the
// miner; the figures then cover the window's start, the miner's scan and the
// window taking in its N capacity lines, up to the total capacity line.
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "config/config.h"
#include "gui/main/tform_main.h"
#include "kyv/platform/system.h"
#include "kyv/toolkit/toolkit.h"

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double RssMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!kyv::platform::GetEnvironmentVariable("QT_QPA_PLATFORM"))
    (void)kyv::platform::SetEnvironmentVariable("QT_QPA_PLATFORM", "offscreen");
  const fs::path home = fs::temp_directory_path() / ("kyv-flood-" + std::to_string(::getpid()));
  fs::create_directories(home / "miner");
  fs::create_directories(home / "work");
  const auto plotDirsText = kyv::platform::GetEnvironmentVariable("KYV_FLOOD_PLOT_DIRS");
  const long plotDirs = plotDirsText ? std::atol(plotDirsText->c_str()) : 0;
  fs::copy_file(plotDirs > 0 ? KYV_REAL_MINER : KYV_FLOOD_MINER, home / "miner" / "scavenger.exe",
                fs::copy_options::overwrite_existing);
  (void)kyv::platform::SetEnvironmentVariable("HOME", home.string());
  fs::current_path(home / "work");
  const auto linesText = kyv::platform::GetEnvironmentVariable("KYV_FLOOD_LINES");
  long lines = linesText ? std::atol(linesText->c_str()) : 100000;

  auto& settings = kyv::config::CurrentConfig();
  settings.SetDefaults();
  settings.Url = "http://localhost:1";
  if (plotDirs > 0) {
    for (long i = 0; i < plotDirs; ++i) {
      const fs::path dir = home / "plots" / std::to_string(i);
      fs::create_directories(dir);
      settings.PlotDirs.push_back(dir.string());
    }
    (void)settings.Save();
    lines = plotDirs + 1;
  } else {
    for (int i = 0; i < 7; ++i) settings.PlotDirs.push_back("/plots/" + std::to_string(i));
  }

  kyv::gui::RegisterLayouts();
  kyv::toolkit::Application app(argc, argv);
  kyv::toolkit::testing::EnableDialogHooks();
  const double rssBefore = RssMegabytes();
  const auto start = Clock::now();
  auto created = kyv::toolkit::CreateFromLayout<kyv::gui::TFormMain>("TFormMain");
  if (!created.ok()) {
    std::fprintf(stderr, "%s\n", created.message().c_str());
    return 1;
  }
  const double createSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  kyv::gui::TFormMain* form = *created;
  form->Show();

  std::vector<double> gaps;
  double rssPeak = rssBefore;
  auto lastTick = Clock::now();
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const auto now = Clock::now();
    gaps.push_back(std::chrono::duration<double, std::milli>(now - lastTick).count());
    lastTick = now;
    rssPeak = std::max(rssPeak, RssMegabytes());
  });
  timer.start(10);

  // The miner's total capacity line comes last; until then the label shows
  // the caption it was created with.
  const std::string initialCapacity = form->LabelCapacity->Caption();
  const auto limit = start + std::chrono::minutes(5);
  while (form->LabelCapacity->Caption() == initialCapacity && Clock::now() < limit) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const bool finished = form->LabelCapacity->Caption() != initialCapacity;
  timer.stop();
  form->StopMinerSupervisor();
  while (!form->MinerSupervisorEnded()) QApplication::processEvents(QEventLoop::AllEvents, 5);
  const double rssAfter = RssMegabytes();

  std::sort(gaps.begin(), gaps.end());
  const double maxGap = gaps.empty() ? 0 : gaps.back();
  const double p99 = gaps.empty() ? 0 : gaps[gaps.size() * 99 / 100];
  std::fprintf(stderr,
               "flood: %s %ld lines in %.2f s (%.0f lines/s); window created in %.3f s; UI timer gap p99 %.1f ms, "
               "max %.1f ms; RSS before %.1f MB, peak %.1f MB, after %.1f MB\n",
               finished ? "took in" : "TIMED OUT after", lines, seconds, lines / seconds, createSeconds, p99, maxGap,
               rssBefore,
               rssPeak, rssAfter);
  fs::current_path(fs::temp_directory_path());
  std::error_code ignored;
  fs::remove_all(home, ignored);
  kyv::platform::ExitImmediately(finished ? 0 : 1);
}
