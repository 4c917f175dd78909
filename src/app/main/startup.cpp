#include "main/startup.h"

#include "config/config.h"
#include "config/load.h"
#include "gui/main/tform_main.h"
#include "kyv/platform/files.h"
#include "kyv/platform/system.h"
#include "kyv/settings/set_aside.h"
#include "kyv/toolkit/toolkit.h"
#include "language/language.h"
#include "main/unpack.h"
#include "utils/invocation.h"
#include "utils/random.h"

namespace kyv::app {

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

void RunApplication(int argc, char** argv) {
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
    toolkit::RunEventLoop();
  }
  platform::ExitImmediately(0);
}

}  // namespace kyv::app
