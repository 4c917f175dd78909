#include "main/startup.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "config/config.h"
#include "config/load.h"
#include "gui/main/tform_main.h"
#include "kyv/platform/instance_lock.h"
#include "kyv/platform/system.h"
#include "kyv/toolkit/toolkit.h"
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

void LoadSettings() {
  config::Config& settings = config::CurrentConfig();
  if (!config::LoadConfigFromFile(std::string(config::kConfigFileName), settings).ok()) {
    settings.SetDefaults();
    (void)settings.Save();
  }
}

void RunApplication(int argc, char** argv) {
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
  LoadSettings();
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
    toolkit::RunEventLoop();
  }
  platform::ExitImmediately(0);
}

}  // namespace kyv::app
