#include "main/startup.h"

#include "config/config.h"
#include "config/load.h"
#include "gui/main/tform_main.h"
#include "kyv/platform/system.h"
#include "kyv/toolkit/toolkit.h"
#include "main/unpack.h"
#include "utils/invocation.h"
#include "utils/random.h"

namespace kyv::app {

void LoadSettings() {
  config::Config& settings = config::CurrentConfig();
  if (!config::LoadConfigFromFile(std::string(config::kConfigFileName), settings).ok()) {
    settings.SetDefaults();
    (void)settings.Save();
  }
}

void RunApplication(int argc, char** argv, void (*windowCreated)()) {
  // Fixed tables before the steps: the stored layouts of both windows.
  gui::RegisterLayouts();
  utils::SetInvocationPath(argc > 0 && argv[0] != nullptr ? argv[0] : "");

  utils::SeedRandom(utils::NowNanoseconds());
  LoadSettings();
  unpack();

  toolkit::Application application(argc, argv);
  application.SetMainWindowOnTaskBar(true);
  auto created = toolkit::CreateFromLayout<gui::TFormMain>("TFormMain");
  if (created.ok()) {
    gui::FormMain = *created;
    if (windowCreated != nullptr) windowCreated();
    toolkit::RunEventLoop();
  }
  platform::ExitImmediately(0);
}

}  // namespace kyv::app
