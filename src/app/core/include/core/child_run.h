// ChildRun: one run of a child program whose standard output and standard
// error are each read by a reader thread that this object owns.
//
// `Start` starts the program hidden, its output streams into the two pipes
// given (as Process::Start does); on failure it returns the failure's message
// text and nothing runs. `StartReaders` then starts the two reader threads,
// each with its stream's read end and the run's StopSignal. `Finish` waits
// for the child's exit, gives the readers up to kChildDrainTime to reach the
// end of their streams, then sets the StopSignal and interrupts both read
// ends, so that no reader stays blocked when a grandchild still holds the
// pipes, and joins both readers; output that no reader has read by then is
// dropped. It returns what the wait returned.
//
// Threads: Start, StartReaders and Finish belong to the run's owner, one
// thread at a time; `process` may be used from any thread (kill it to end
// the run early). The destructor finishes a run whose readers still run, so
// the owner must not destroy a run on a thread its readers wait for.
// A reader thread that cannot be made counts as ended at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "core/stop_signal.h"
#include "kyv/platform/pipe.h"
#include "kyv/platform/process.h"
#include "kyv/result.h"

namespace kyv::gui {

// How long the readers may take, after the child's exit, to handle what it
// wrote last before their read ends are interrupted.
inline constexpr std::chrono::milliseconds kChildDrainTime{500};

class ChildRun {
 public:
  using Reader = std::function<void(std::shared_ptr<platform::ReadEnd> source, const StopSignal& stop)>;

  static Result<std::unique_ptr<ChildRun>> Start(const platform::Process::StartOptions& options, platform::Pipe& out,
                                                 platform::Pipe& err);

  ChildRun(const ChildRun&) = delete;
  ChildRun& operator=(const ChildRun&) = delete;
  ~ChildRun();

  const std::shared_ptr<platform::Process>& process() const { return process_; }

  // Starts the reader of standard output and the reader of standard error.
  // Call once.
  void StartReaders(Reader output, Reader errors);

  // Waits, drains, stops and joins as described above. Call once, after
  // StartReaders.
  Result<int> Finish();

 private:
  ChildRun(std::shared_ptr<platform::Process> process, std::shared_ptr<platform::ReadEnd> out,
           std::shared_ptr<platform::ReadEnd> err);

  std::thread StartReader(Reader body, const std::shared_ptr<platform::ReadEnd>& source);
  void ReaderEnded();
  void StopReaders();

  const std::shared_ptr<platform::Process> process_;
  const std::shared_ptr<platform::ReadEnd> out_;
  const std::shared_ptr<platform::ReadEnd> err_;
  StopSignal stop_;

  std::mutex mutex_;
  std::condition_variable readersChanged_;
  int runningReaders_ = 0;
  std::thread outReader_;
  std::thread errReader_;
};

}  // namespace kyv::gui
