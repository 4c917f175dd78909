// PlotJob: one run of the plotter with its reader tasks and its waiter.
//
// `Launch` creates the two pipes and starts the plotter hidden; on failure it
// returns the failure's message text and nothing runs. `RunTasks` then starts
// the waiter, which starts the two readers of the job's child run
// (core/child_run.h): one reader of standard output, which splits it both at
// carriage returns and at line feeds (plot_output.h), and one reader of
// standard error, split at carriage returns. The readers hand every piece to
// `Callbacks::updateInfo` through `Callbacks::runOnUi`, which must run the
// function on the UI thread and return after it has run. Standard output has
// one reader, not one per way of splitting, so each of its bytes reaches
// exactly one piece, in order, and each copy on standard output appears once.
//
// The waiter finishes the child run (it waits for the plotter's exit, lets
// the readers drain, interrupts them and joins them), then calls
// `Callbacks::finished` once on the UI thread with how the plotter ended.
//
// Ownership: from `RunTasks` on, the process's list of plot jobs holds the
// job and owns its waiter thread; the job's child run owns the readers. The
// list joins the waiter of every job whose tasks have ended when the next job
// starts, and in `JoinEnded` and `JoinAll`. The window may drop its reference
// at any time, and the callbacks decide whether the window still cares.
//
// `Stop` kills the plotter as the user's own stop (any thread). A kill that
// fails (the plotter had already exited) does not count as a stop. `StopAll`
// stops every job of the process that has not finished, whichever window
// started it.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/child_run.h"
#include "kyv/result.h"

namespace kyv::gui {

struct PlotJobEnd {
  bool waited = false;         // the wait for the plotter succeeded
  int exitCode = 0;            // its exit code (128 + signal when killed)
  bool stopped = false;        // ended by our own kill
  std::string lastErrorLine;   // last non-empty line of its standard error

  // Non-zero exit, or killed by something other than our stop.
  bool Failed() const { return waited && exitCode != 0 && !stopped; }
};

class PlotJob : public std::enable_shared_from_this<PlotJob> {
 public:
  struct Callbacks {
    std::function<void(const std::function<void()>&)> runOnUi;
    std::function<void(const std::string&)> updateInfo;  // UI thread
    std::function<void(const PlotJobEnd&)> finished;    // UI thread, once
  };

  static Result<std::shared_ptr<PlotJob>> Launch(const std::string& program, const std::vector<std::string>& args);

  // Starts the waiter, which starts the two readers. Call once.
  void RunTasks(Callbacks callbacks);

  const std::shared_ptr<platform::Process>& process() const { return run_->process(); }
  Status Stop();

  // Stops every job of the process whose waiter has not finished yet.
  static void StopAll();

  // Joins the waiter of every job whose tasks have ended; true when no job
  // of the process has a task left. Any thread; returns at once.
  static bool JoinEnded();
  // Waits up to limit until the tasks of every job have ended and joins
  // them; true when none is left. Not on the thread that the jobs' runOnUi
  // needs: the waiters would wait for it for ever.
  static bool JoinAll(std::chrono::milliseconds limit);
  // The number of jobs of the process whose waiter has not yet delivered the
  // end (a waiter counts until its `finished` call has returned). Any thread.
  static size_t Unended();

 private:
  explicit PlotJob(std::unique_ptr<ChildRun> run) : run_(std::move(run)) {}

  void ReadOutput(platform::ReadEnd& source, const StopSignal& stop);
  void ReadErrors(platform::ReadEnd& source, const StopSignal& stop);
  void AwaitEnd();
  void HandOn(const std::string& text);

  const std::unique_ptr<ChildRun> run_;
  Callbacks callbacks_;

  std::mutex mutex_;
  bool stopped_ = false;
  std::string lastErrorLine_;
};

}  // namespace kyv::gui
