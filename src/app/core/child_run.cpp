/*
 * Runs a child process along with two threads that read its output and error pipes. Start launches
 * the process and takes both read ends, StartReaders starts the threads, and Finish waits for the
 * process, gives the readers a limited time to drain the pipes, then stops and joins them.
 */
#include "core/child_run.h"

#include <system_error>
#include <utility>

namespace kyv::gui {

Result<std::unique_ptr<ChildRun>> ChildRun::Start(const platform::Process::StartOptions& options, platform::Pipe& out,
                                                  platform::Pipe& err) {
  auto process = platform::Process::Start(options, out, err);
  if (!process) return process.error();
  return std::unique_ptr<ChildRun>(new ChildRun(std::move(*process), out.TakeReadEnd(), err.TakeReadEnd()));
}

ChildRun::ChildRun(std::shared_ptr<platform::Process> process, std::shared_ptr<platform::ReadEnd> out,
                   std::shared_ptr<platform::ReadEnd> err)
    : process_(std::move(process)), out_(std::move(out)), err_(std::move(err)) {}

ChildRun::~ChildRun() {
  // Covers a run dropped without Finish: destroying a std::thread that is still joinable would
  // terminate the program.
  if (outReader_.joinable() || errReader_.joinable()) StopReaders();
}

void ChildRun::StartReaders(Reader output, Reader errors) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set before either thread exists, since a reader may end and count down at once.
    runningReaders_ = 2;
  }
  outReader_ = StartReader(std::move(output), out_);
  errReader_ = StartReader(std::move(errors), err_);
}

std::thread ChildRun::StartReader(Reader body, const std::shared_ptr<platform::ReadEnd>& source) {
  try {
    return std::thread([this, body = std::move(body), source] {
      body(source, stop_);
      ReaderEnded();
    });
  } catch (const std::system_error&) {
    // No thread will count down for this reader, so it is done here; otherwise Finish would wait
    // out the full drain time.
    ReaderEnded();
    return std::thread();
  }
}

void ChildRun::ReaderEnded() {
  std::lock_guard<std::mutex> lock(mutex_);
  --runningReaders_;
  readersChanged_.notify_all();
}

Result<int> ChildRun::Finish() {
  Result<int> waited = process_->Wait();
  {
    std::unique_lock<std::mutex> lock(mutex_);
    readersChanged_.wait_for(lock, kChildDrainTime, [this] { return runningReaders_ == 0; });
  }
  StopReaders();
  return waited;
}

void ChildRun::StopReaders() {
  stop_.Set();
  out_->Interrupt();
  err_->Interrupt();
  if (outReader_.joinable()) outReader_.join();
  if (errReader_.joinable()) errReader_.join();
}

}  // namespace kyv::gui
