// kyv_plot_window_demo: shows one plot window in a chosen state, for looking
// at it on a real display (e.g. under Xvfb with a screenshot tool).
//
//   kyv_plot_window_demo cn|en before|during|after|failed <plot dir>
//
// "during" and "after" run a scripted plotter written to
// $HOME/miner/XPlotter.exe, so point HOME at a scratch folder.
#include <filesystem>
#include <string>

#include "config/config.h"
#include "fake_plotter.h"
#include "gui/plot/tform_plot.h"
#include "kyv/platform/system.h"
#include "kyv/toolkit/toolkit.h"

namespace tk = kyv::toolkit;

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string language = argv[1], state = argv[2], dir = argv[3];
  tk::Application app(argc, argv);
  kyv::config::CurrentConfig().Language.Set(language);
  kyv::gui::RegisterPlotLayout();
  tk::testing::EnableDialogHooks();
  auto created = tk::CreateFromLayout<kyv::gui::TFormPlot>("TFormPlot");
  if (!created) return 1;
  kyv::gui::TFormPlot* form = *created;
  const std::string home = kyv::platform::GetEnvironmentVariable("HOME").value_or(".");
  const std::filesystem::path plotter = std::filesystem::path(home) / "miner" / "XPlotter.exe";
  if (state == "during") {
    kyv::testing::WriteFakePlotter(plotter, "out \\rCPU: 1234 nonces done, (600 nonces/min)\\r\nhang\n");
  } else if (state == "failed") {
    kyv::testing::WriteFakePlotter(plotter, "err kyv-plot: not enough free space in the directory\\n\nexit 1\n");
  } else {
    kyv::testing::WriteFakePlotter(plotter, "out \\rCPU: 4096 nonces done\\n\n");
  }
  tk::testing::QueueDirectoryChoice({true, dir});
  form->ButtonSel->Click();
  form->EditId->SetText("12345678901234567890");
  if (state != "before") {
    form->EditCapacity->SetText("1");
    form->ButtonStart->Click();
  }
  tk::RunEventLoop();
  kyv::gui::KillAllPlotters();
  return 0;
}
