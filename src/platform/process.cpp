// The portable part of Process: the checks before a start, and the protocol
// that lets several threads wait and kill safely.
//
// One thread at a time makes the system's wait (waiting_), without the lock,
// and that wait leaves the child unreleased. Under the lock it then records
// the exit, sets finished_ and only then releases the child. Kill signals
// only under the same lock and only while finished_ is false, so it can never
// reach a child the system has forgotten (whose id may have been reused).
#include "kyv/platform/process.h"

#include "process_system.h"

namespace kyv::platform {
namespace {

// Fails when either pipe has lost its write end, or when the program path or
// an argument holds a zero byte, which the system's NUL-terminated texts
// would silently cut short.
Status CheckStartOptions(const Process::StartOptions& options, const Pipe& out, const Pipe& err) {
  if (!out.HasWriteEnd() || !err.HasWriteEnd()) {
    return Fail(options.program + ": output pipe has no write end", detail::kProcessCodes.badHandle);
  }
  bool hasZero = options.program.find('\0') != std::string::npos;
  for (const std::string& arg : options.args) hasZero = hasZero || arg.find('\0') != std::string::npos;
  if (hasZero) {
    return Fail(std::string(options.program.c_str()) + ": a zero byte in the program path or an argument",
                detail::kProcessCodes.badParameter);
  }
  return Ok();
}

}  // namespace

Result<std::shared_ptr<Process>> Process::Start(const StartOptions& options, Pipe& out, Pipe& err) {
  if (Status checked = CheckStartOptions(options, out, err); !checked.ok()) return checked.error();
  Result<detail::Child> child = detail::SpawnChild(options, out.WriteHandle(), err.WriteHandle());
  if (!child.ok()) return child.error();
  out.CloseWriteEnd();
  err.CloseWriteEnd();
  return std::shared_ptr<Process>(new Process(child->pid, child->handle));
}

Process::Process(int64_t pid, NativeHandle handle) : pid_(pid), handle_(handle) {}

Process::~Process() {
  std::lock_guard lock(mutex_);
  detail::ForgetChild({pid_, handle_}, finished_);
}

Result<int> Process::Wait() {
  std::unique_lock lock(mutex_);
  if (waiting_) {
    finishedChanged_.wait(lock, [this] { return finished_; });
    return result_;
  }
  if (finished_) return result_;
  waiting_ = true;
  lock.unlock();

  Result<int> result = detail::AwaitExit({pid_, handle_});

  lock.lock();
  result_ = result;
  finished_ = true;  // from here on Kill signals nothing
  if (result.ok()) detail::ReleaseExited({pid_, handle_});
  waiting_ = false;
  finishedChanged_.notify_all();
  return result_;
}

Status Process::Kill() {
  std::lock_guard lock(mutex_);
  if (finished_) return Fail(detail::kAlreadyExitedText, detail::kProcessCodes.alreadyExited);
  return detail::KillChild({pid_, handle_});
}

bool Process::Finished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

}  // namespace kyv::platform
