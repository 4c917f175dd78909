/*
 * Starts the plotter as a child process and follows each job to its end from a waiter thread.
 * RunTasks puts the job in a process-wide list, whose entry keeps it alive while AwaitEnd runs the
 * readers, collects the result and reports it on the UI thread. The waiter then marks its entry
 * ended; a thread cannot join itself, so a later JoinEnded, which RunTasks also calls, takes the
 * entry out and joins it. The list's mutex guards the entries; the job's own mutex guards stopped_
 * and lastErrorLine_.
 */
#include "gui/plot/plot_job.h"

#include <list>
#include <system_error>
#include <thread>
#include <utility>

namespace kyv::gui {

namespace {

// The jobs of the process from RunTasks on, each with its waiter thread,
// until that thread has been joined.
struct JobList {
  struct Entry {
    std::shared_ptr<PlotJob> job;
    std::thread waiter;
    bool ended = false;  // the waiter has returned from its last call
  };
  std::mutex mutex;
  std::condition_variable changed;
  std::list<Entry> entries;
};

JobList& Jobs() {
  static JobList* jobs = new JobList;  // outlives every task, even at exit
  return *jobs;
}

// Takes the ended entries out of the list (the caller holds its lock) and
// joins their threads after the lock is released.
class EndedEntries {
 public:
  explicit EndedEntries(JobList& jobs) {
    for (auto it = jobs.entries.begin(); it != jobs.entries.end();) {
      auto next = std::next(it);
      // After the splice the node belongs to ended_, so next has to be taken before it.
      if (it->ended) ended_.splice(ended_.end(), jobs.entries, it);
      it = next;
    }
  }
  void Join() {
    // Destroying a std::thread that is still joinable ends the program, so each is joined before
    // the list is cleared.
    for (auto& entry : ended_) entry.waiter.join();
    ended_.clear();
  }

 private:
  std::list<JobList::Entry> ended_;
};

void MarkEnded(const PlotJob* job) {
  JobList& jobs = Jobs();
  std::lock_guard<std::mutex> lock(jobs.mutex);
  for (auto& entry : jobs.entries) {
    if (entry.job.get() == job) entry.ended = true;
  }
  jobs.changed.notify_all();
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
  auto run = ChildRun::Start(options, *out, *err);
  if (!run) return run.error();
  return std::shared_ptr<PlotJob>(new PlotJob(std::move(*run)));
}

void PlotJob::RunTasks(Callbacks callbacks) {
  callbacks_ = std::move(callbacks);
  (void)JoinEnded();
  JobList& jobs = Jobs();
  // Held until entry.waiter is assigned: MarkEnded needs the same lock, so even a plotter that
  // exits at once cannot have its entry marked and joined before the thread is stored.
  std::lock_guard<std::mutex> lock(jobs.mutex);
  JobList::Entry& entry = jobs.entries.emplace_back();
  entry.job = shared_from_this();
  try {
    entry.waiter = std::thread([this] {
      AwaitEnd();
      MarkEnded(this);
    });
  } catch (const std::system_error&) {
    // Without a waiter nobody would notice the plotter's end, so it is
    // stopped instead; no reader has been started.
    jobs.entries.pop_back();
    (void)Stop();
  }
}

Status PlotJob::Stop() {
  // Kill and flag share one lock, so AwaitEnd cannot read stopped_ between a successful kill and
  // the flag and report our own stop as a failure.
  std::lock_guard<std::mutex> lock(mutex_);
  Status killed = process()->Kill();
  if (killed) stopped_ = true;
  return killed;
}

void PlotJob::StopAll() {
  std::vector<std::shared_ptr<PlotJob>> running;
  {
    JobList& jobs = Jobs();
    std::lock_guard<std::mutex> lock(jobs.mutex);
    for (const auto& entry : jobs.entries) {
      if (!entry.ended) running.push_back(entry.job);
    }
  }
  // The kills run after the list's lock is released; the copied pointers keep the jobs alive
  // meanwhile.
  for (const auto& job : running) (void)job->Stop();
}

bool PlotJob::JoinEnded() {
  JobList& jobs = Jobs();
  std::unique_lock<std::mutex> lock(jobs.mutex);
  EndedEntries ended(jobs);
  const bool none = jobs.entries.empty();
  lock.unlock();
  ended.Join();
  return none;
}

bool PlotJob::JoinAll(std::chrono::milliseconds limit) {
  JobList& jobs = Jobs();
  std::unique_lock<std::mutex> lock(jobs.mutex);
  jobs.changed.wait_for(lock, limit, [&] {
    for (const auto& entry : jobs.entries) {
      if (!entry.ended) return false;
    }
    return true;
  });
  lock.unlock();
  return JoinEnded();
}

void PlotJob::HandOn(const std::string& text) {
  callbacks_.runOnUi([&] { callbacks_.updateInfo(text); });
}

size_t PlotJob::Unended() {
  JobList& jobs = Jobs();
  std::lock_guard<std::mutex> lock(jobs.mutex);
  size_t count = 0;
  for (const auto& entry : jobs.entries) count += entry.ended ? 0 : 1;
  return count;
}

void PlotJob::AwaitEnd() {
  run_->StartReaders(
      [this](std::shared_ptr<platform::ReadEnd> source, const StopSignal& stop) { ReadOutput(*source, stop); },
      [this](std::shared_ptr<platform::ReadEnd> source, const StopSignal& stop) { ReadErrors(*source, stop); });
  auto waited = run_->Finish();
  PlotJobEnd end;
  end.waited = waited.ok();
  end.exitCode = waited.ok() ? *waited : 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    end.stopped = stopped_;
    end.lastErrorLine = lastErrorLine_;
  }
  // mutex_ is free again here: runOnUi waits for the UI thread, which may itself be in Stop and
  // want that lock.
  callbacks_.runOnUi([&] { callbacks_.finished(end); });
}

}  // namespace kyv::gui
