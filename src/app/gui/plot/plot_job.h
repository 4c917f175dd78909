// PlotJob: one run of the plotter with its reader tasks and its waiter.
//
// `Launch` creates the two pipes and starts the plotter hidden; on failure it
// returns the failure's message text and nothing runs. `RunTasks` then starts
// the tasks: one reader of standard output, which splits it both at carriage
// returns and at line feeds (plot_output.h), one reader of standard error,
// split at carriage returns, and the waiter. The readers hand every piece to
// `Callbacks::updateInfo` through `Callbacks::runOnUi`, which must run the
// function on the UI thread and return after it has run. Standard output has
// one reader, not one per way of splitting, so each of its bytes reaches
// exactly one piece, in order, and each copy on standard output appears once.
//
// The waiter waits for the plotter's exit, gives the readers a moment to
// drain what the plotter wrote before it exited, then sets the stop flag and
// interrupts both read ends so no reader stays blocked (a grandchild may hold
// the pipes), waits for both readers, and calls `Callbacks::finished` once on
// the UI thread with how the plotter ended. Only then does the job's last
// task end. The tasks keep the job alive; the owner may drop its reference
// at any time, and the callbacks decide whether the window still cares.
//
// `Stop` kills the plotter as the user's own stop (any thread). A kill that
// fails (the plotter had already exited) does not count as a stop. `StopAll`
// stops every job of the process that has not finished, whichever window
// started it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "kyv/platform/pipe.h"
#include "kyv/platform/process.h"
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

  // Starts the two readers and the waiter. Call once.
  void RunTasks(Callbacks callbacks);

  const std::shared_ptr<platform::Process>& process() const { return process_; }
  Status Stop();

  // Stops every job of the process whose waiter has not finished yet.
  static void StopAll();

  // Threads of all plot jobs of the process that have not ended yet.
  static int RunningTasks();

 private:
  PlotJob(std::shared_ptr<platform::Process> process, std::shared_ptr<platform::ReadEnd> out,
          std::shared_ptr<platform::ReadEnd> err)
      : process_(std::move(process)), out_(std::move(out)), err_(std::move(err)) {}

  void ReadOutput();
  void ReadErrors();
  void AwaitEnd();
  void ReaderEnded();
  void HandOn(const std::string& text);

  const std::shared_ptr<platform::Process> process_;
  const std::shared_ptr<platform::ReadEnd> out_;
  const std::shared_ptr<platform::ReadEnd> err_;
  Callbacks callbacks_;
  std::atomic<bool> stopSignal_{false};

  std::mutex mutex_;
  std::condition_variable readersChanged_;
  int runningReaders_ = 0;
  bool stopped_ = false;
  std::string lastErrorLine_;
};

}  // namespace kyv::gui
