// kyv_plot_window_demo: shows one plot window in a chosen state, for looking
// at it on a real display (e.g. under Xvfb with a screenshot tool).
//
//   kyv_plot_window_demo cn|en before|during|after|failed|queue <plot dir> [long]
//
// "during", "after" and "failed" run a scripted plotter written to
// <home>/miner/XPlotter.exe, so point the home folder (HOME, or USERPROFILE
// on Windows) at a scratch folder. With "long" the plot folder is a long
// path of Chinese names with blanks, made under <plot dir>. "queue" picks
// three folders made under the plot folder and plots the first of them.
#include <filesystem>
#include <string>
#include <vector>

#include "config/config.h"
#include "fake_plotter.h"
#include "gui/plot/tform_plot.h"
#include "kyv/platform/system.h"
#include "kyv/toolkit/toolkit.h"
#include "utils/home.h"

namespace tk = kyv::toolkit;

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string language = argv[1], state = argv[2];
  tk::Application app(argc, argv);
  kyv::config::CurrentConfig().Language.Set(language);
  kyv::gui::RegisterPlotLayout();
  tk::testing::EnableDialogHooks();
  auto created = tk::CreateFromLayout<kyv::gui::TFormPlot>("TFormPlot");
  if (!created) return 1;
  kyv::gui::TFormPlot* form = *created;
  const std::filesystem::path plotter = kyv::utils::GetHomePath("miner/XPlotter.exe");
  std::string dir = argv[3];
  if (argc > 4 && std::string(argv[4]) == "long") {
    dir += "/挖矿 工具/很长的目录名称 一/很长的目录名称 二/很长的目录名称 三/很长的目录名称 四/盘 1";
    std::filesystem::create_directories(std::filesystem::path(std::u8string(dir.begin(), dir.end())));
  }
  if (state == "during" || state == "queue") {
    kyv::testing::WriteFakePlotter(plotter, "out \\rCPU: 1234 nonces done, (600 nonces/min)\\r\nhang\n");
  } else if (state == "failed") {
    // Another plotter writes the plot: the text names the plot's file.
    kyv::testing::WriteFakePlotter(plotter, "err kyv-plot: another plotter is writing the plot\\n\nexit 7\n");
  } else {
    kyv::testing::WriteFakePlotter(plotter, "out \\rCPU: 4096 nonces done\\n\n");
  }
  if (state == "queue") {
    std::vector<std::string> folders;
    for (const char* name : {"/盘 1", "/盘 2", "/盘 3"}) {
      folders.push_back(dir + name);
      std::filesystem::create_directories(std::filesystem::path(std::u8string(folders.back().begin(), folders.back().end())));
    }
    tk::testing::QueueDirectoryChoices({true, folders});
  } else {
    tk::testing::QueueDirectoryChoice({true, dir});
  }
  form->ButtonSel->Click();
  form->EditId->SetText("12345678901234567890");
  if (state != "before") {
    if (state != "queue") form->EditCapacity->SetText("1");
    form->ButtonStart->Click();
  }
  tk::RunEventLoop();
  kyv::gui::KillAllPlotters();
  return 0;
}
