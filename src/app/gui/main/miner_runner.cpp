// TFormMain: MinerSupervisor and `scan`, one miner run each.
#include <chrono>

#include "gui/main/miner_command.h"
#include "gui/main/tform_main.h"
#include "kyv/platform/process.h"
#include "kyv/platform/system.h"

namespace kyv::gui {

namespace tk = toolkit;

namespace {

constexpr auto kPauseBetweenRuns = std::chrono::seconds(1);
// After the miner has exited, its readers normally reach the end of the pipes
// at once; this long they may take to handle the last lines before the read
// ends are interrupted (a grandchild may still hold the pipes open).
constexpr auto kDrainTime = std::chrono::milliseconds(500);

class ReaderCount {
 public:
  explicit ReaderCount(int running) : running_(running) {}
  void Done() {
    std::lock_guard<std::mutex> lock(mu_);
    --running_;
    changed_.notify_all();
  }
  void WaitAllFor(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mu_);
    changed_.wait_for(lock, limit, [this] { return running_ == 0; });
  }

 private:
  std::mutex mu_;
  std::condition_variable changed_;
  int running_;
};

}  // namespace

void TFormMain::ShowMessage(const std::string& text) {
  tk::RunOnUiThread([&text] { tk::ShowMessageBox(text); });
}

void TFormMain::MinerSupervisor() {
  while (!stopRequested()) {
    scan();
    std::unique_lock<std::mutex> lock(supervisorMu_);
    supervisorWake_.wait_for(lock, kPauseBetweenRuns, [this] { return stopRequested_; });
  }
  std::lock_guard<std::mutex> lock(supervisorMu_);
  supervisorEnded_ = true;
}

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
  auto started = platform::Process::Start(options, *out, *err);
  if (!started.ok()) {
    ShowMessage(started.message());
    return;
  }
  const std::shared_ptr<platform::Process> process = *started;
  const std::shared_ptr<platform::ReadEnd> outEnd = out->TakeReadEnd();
  const std::shared_ptr<platform::ReadEnd> errEnd = err->TakeReadEnd();

  StopSignal stop;
  ReaderCount running(2);
  std::thread outReader([&] {
    RunOutputReader(outEnd, stop, *this);
    running.Done();
  });
  std::thread errReader([&] {
    RunErrorReader(errEnd, stop);
    running.Done();
  });
  fields.process.store(process);
  if (stopRequested()) (void)process->Kill();

  (void)process->Wait();
  running.WaitAllFor(kDrainTime);
  outEnd->Interrupt();
  errEnd->Interrupt();
  stop.Set();
  outReader.join();
  errReader.join();
}

void TFormMain::StopMinerSupervisor() {
  {
    std::lock_guard<std::mutex> lock(supervisorMu_);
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
