#include "gui/plot/plot_job.h"

#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

namespace kyv::gui {

namespace {

// How long the waiter lets the readers drain the pipes after the plotter's
// exit before it interrupts them.
constexpr auto kDrainTime = std::chrono::seconds(2);

std::atomic<int> gRunningTasks{0};

// The jobs whose waiter has not finished, for StopAll.
struct JobRegistry {
  std::mutex mutex;
  std::vector<std::weak_ptr<PlotJob>> jobs;
};

JobRegistry& Registry() {
  static JobRegistry* registry = new JobRegistry;  // outlives every task
  return *registry;
}

void Unregister(const PlotJob* job) {
  JobRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  std::erase_if(registry.jobs, [&](const std::weak_ptr<PlotJob>& entry) {
    auto alive = entry.lock();
    return !alive || alive.get() == job;
  });
}

// Runs body on a task of its own that keeps the job alive until it ends.
// False when no thread could be made.
bool StartTask(std::shared_ptr<PlotJob> job, void (PlotJob::*body)()) {
  gRunningTasks.fetch_add(1);
  try {
    std::thread([job = std::move(job), body]() mutable {
      ((*job).*body)();
      job.reset();
      gRunningTasks.fetch_sub(1);
    }).detach();
    return true;
  } catch (const std::system_error&) {
    gRunningTasks.fetch_sub(1);
    return false;
  }
}

}  // namespace

Result<std::shared_ptr<PlotJob>> PlotJob::Launch(const std::string& program, const std::vector<std::string>& args) {
  auto out = platform::Pipe::Create();
  if (!out) return out.error();
  auto err = platform::Pipe::Create();
  if (!err) return err.error();
  platform::Process::StartOptions options;
  options.program = program;
  options.args = args;
  options.hideWindow = true;
  auto process = platform::Process::Start(options, *out, *err);
  if (!process) return process.error();
  return std::shared_ptr<PlotJob>(new PlotJob(std::move(*process), out->TakeReadEnd(), err->TakeReadEnd()));
}

void PlotJob::RunTasks(Callbacks callbacks) {
  callbacks_ = std::move(callbacks);
  {
    JobRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.jobs.push_back(weak_from_this());
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    runningReaders_ = 2;
  }
  // A reader that cannot run counts as ended; without a waiter nobody would
  // notice the plotter's end, so it is stopped instead.
  if (!StartTask(shared_from_this(), &PlotJob::ReadOutput)) ReaderEnded();
  if (!StartTask(shared_from_this(), &PlotJob::ReadErrors)) ReaderEnded();
  if (!StartTask(shared_from_this(), &PlotJob::AwaitEnd)) (void)Stop();
}

Status PlotJob::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  Status killed = process_->Kill();
  if (killed) stopped_ = true;
  return killed;
}

void PlotJob::StopAll() {
  std::vector<std::shared_ptr<PlotJob>> alive;
  {
    JobRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const auto& entry : registry.jobs) {
      if (auto job = entry.lock()) alive.push_back(std::move(job));
    }
  }
  for (const auto& job : alive) (void)job->Stop();
}

int PlotJob::RunningTasks() { return gRunningTasks.load(); }

void PlotJob::HandOn(const std::string& text) {
  callbacks_.runOnUi([&] { callbacks_.updateInfo(text); });
}

void PlotJob::ReaderEnded() {
  std::lock_guard<std::mutex> lock(mutex_);
  --runningReaders_;
  readersChanged_.notify_all();
}

void PlotJob::AwaitEnd() {
  auto waited = process_->Wait();
  std::unique_lock<std::mutex> lock(mutex_);
  readersChanged_.wait_for(lock, kDrainTime, [&] { return runningReaders_ == 0; });
  stopSignal_.store(true);
  out_->Interrupt();
  err_->Interrupt();
  readersChanged_.wait(lock, [&] { return runningReaders_ == 0; });
  PlotJobEnd end;
  end.waited = waited.ok();
  end.exitCode = waited.ok() ? *waited : 0;
  end.stopped = stopped_;
  end.lastErrorLine = lastErrorLine_;
  lock.unlock();
  callbacks_.runOnUi([&] { callbacks_.finished(end); });
  Unregister(this);
}

}  // namespace kyv::gui
