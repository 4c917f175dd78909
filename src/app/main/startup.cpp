#include "main/startup.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "config/config.h"
#include "config/load.h"
#include "gui/main/tform_main.h"
#include "kyv/platform/files.h"
#include "kyv/platform/instance_lock.h"
#include "kyv/platform/system.h"
#include "kyv/settings/set_aside.h"
#include "kyv/toolkit/toolkit.h"
#include "language/language.h"
#include "main/unpack.h"
#include "utils/invocation.h"
#include "utils/random.h"

namespace kyv::app {

namespace {

// How long a later start tries to reach the running instance, which may
// itself be starting still.
constexpr std::chrono::seconds kRaiseWait{5};

void Note(const std::string& text) { std::fputs(("kyv-miner: " + text + "\n").c_str(), stderr); }

// The running instance shows its main window at a later start's request.
void RaiseMainWindow() {
  Note("a later start in this folder: main window brought to the front");
  toolkit::RunOnUiThread([] {
    if (gui::FormMain != nullptr) gui::FormMain->BringToFront();
  });
}

}  // namespace

std::string LoadSettings() {
  config::Config& settings = config::CurrentConfig();
  const std::string path(config::kConfigFileName);
  if (config::LoadConfigFromFile(path, settings).ok()) return "";
  settings.SetDefaults();
  if (!platform::PathExists(path)) {
    (void)settings.Save();
    return "";
  }
  // The user's bytes first: the file goes aside whole before the defaults
  // are written, and stays as it is when it cannot be moved.
  std::string notice = language::Translate("设置文件无法读取，已改用默认设置。") + "\n";
  const Result<std::string> kept = settings::SetAside(path);
  if (!kept.ok()) return notice + language::Translate("原文件无法改名，未作改动：") + kept.message();
  (void)settings.Save();
  notice += language::Translate("原文件已改名为：") + *kept;
  if (const Result<std::string> folder = platform::CurrentDirectory(); folder.ok())
    notice += "\n" + language::Translate("所在文件夹：") + *folder;
  return notice;
}

void RunApplication(int argc, char** argv, void (*windowCreated)()) {
  // One application per settings folder, the working directory: a later
  // start shows the running one's main window and ends before it has read
  // or written anything, or started a miner.
  auto instance = platform::InstanceLock::Claim(".");
  if (instance.ok() && *instance == nullptr) {
    const Status raised = platform::RaiseRunningInstance(".", kRaiseWait);
    Note(raised.ok() ? "already running in this folder; its window was brought to the front"
                     : "already running in this folder; its window cannot be reached: " + raised.message());
    platform::ExitImmediately(0);
  }
  if (!instance.ok()) Note("no check for another instance: " + instance.message());

  // Fixed tables before the steps: the stored layouts of both windows.
  gui::RegisterLayouts();
  utils::SetInvocationPath(argc > 0 && argv[0] != nullptr ? argv[0] : "");

  utils::SeedRandom(utils::NowNanoseconds());
  gui::SettingsNotice = LoadSettings();
  unpack();

  toolkit::Application application(argc, argv);
  application.SetMainWindowOnTaskBar(true);
  auto created = toolkit::CreateFromLayout<gui::TFormMain>("TFormMain");
  if (created.ok()) {
    gui::FormMain = *created;
    if (instance.ok()) {
      const Status listening = (*instance)->Listen(RaiseMainWindow);
      if (!listening.ok()) Note("later starts cannot show this window: " + listening.message());
    }
    if (windowCreated != nullptr) windowCreated();
    toolkit::RunEventLoop();
  }
  platform::ExitImmediately(0);
}

}  // namespace kyv::app
