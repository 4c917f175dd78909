// TFormMain: MinerSupervisor and `scan`, one miner run each.
#include <chrono>

#include "core/child_run.h"
#include "gui/main/miner_command.h"
#include "gui/main/tform_main.h"
#include "kyv/platform/system.h"

namespace kyv::gui {

namespace tk = toolkit;

namespace {

constexpr auto kPauseBetweenRuns = std::chrono::seconds(1);

}  // namespace

void TFormMain::ShowMessage(const std::string& text) {
  tk::RunOnUiThread([&text] { tk::ShowMessageBox(text); });
}

void TFormMain::MinerSupervisor() {
  // Shown once the event loop runs, so over the window; the first miner
  // starts after the user has read it.
  if (!SettingsNotice.empty()) ShowMessage(SettingsNotice);
  while (!stopRequested()) {
    scan();
    std::unique_lock<std::mutex> lock(supervisorMu_);
    supervisorWake_.wait_for(lock, kPauseBetweenRuns, [this] { return stopRequested_; });
  }
  std::lock_guard<std::mutex> lock(supervisorMu_);
  supervisorEnded_ = true;
}

// One miner run, from start to exit. Without the first pipe the whole application exits; the later
// failures end only this run, and the supervisor tries again.
void TFormMain::scan() {
  platform::Process::StartOptions options;
  options.program = MinerProgramPath();
  options.args = MinerArguments();

  auto out = platform::Pipe::Create();
  if (!out.ok()) {
    ShowMessage(out.message());
    platform::ExitImmediately(1);
  }
  options.hideWindow = true;
  auto err = platform::Pipe::Create();
  if (!err.ok()) {
    ShowMessage(err.message());
    return;
  }
  auto started = ChildRun::Start(options, *out, *err);
  if (!started.ok()) {
    ShowMessage(started.message());
    return;
  }
  ChildRun& run = **started;
  run.StartReaders([this](std::shared_ptr<platform::ReadEnd> source,
                          const StopSignal& stop) { RunOutputReader(std::move(source), stop, *this); },
                   RunErrorReader);
  fields.process.store(run.process());
  // Checked after the process is published: a stop that came too early to find this process has
  // already set the flag, so the kill happens here.
  if (stopRequested()) (void)run.process()->Kill();
  (void)run.Finish();
}

void TFormMain::StopMinerSupervisor() {
  {
    std::lock_guard<std::mutex> lock(supervisorMu_);
    // Set before the process is loaded below, which pairs with the order in scan().
    stopRequested_ = true;
  }
  supervisorWake_.notify_all();
  if (auto process = fields.process.load()) (void)process->Kill();
}

bool TFormMain::MinerSupervisorEnded() const {
  std::lock_guard<std::mutex> lock(supervisorMu_);
  return supervisorEnded_ || !supervisor_.joinable();
}

bool TFormMain::stopRequested() const {
  std::lock_guard<std::mutex> lock(supervisorMu_);
  return stopRequested_;
}

}  // namespace kyv::gui
