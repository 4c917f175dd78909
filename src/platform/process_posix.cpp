// POSIX child processes through posix_spawn, which reports a failed exec (no
// such file, permission, bad format) as its own return value.
//
// Wait never reaps before it has marked the handle finished: one thread waits
// with waitid(WNOWAIT), which leaves the child a zombie so its pid cannot be
// reused; under the lock it then records the exit, sets finished_ and reaps.
// Kill signals only under the same lock and only while finished_ is false, so
// it can never reach a reaped (and possibly reused) pid.
#include "kyv/platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "errno_text_posix.h"
#include "start_checks.h"

extern char** environ;

namespace kyv::platform {
namespace {

// posix_spawn's attribute and file-action objects, destroyed on every path.
class SpawnSetup {
 public:
  SpawnSetup() {
    attrOk_ = ::posix_spawnattr_init(&attr_) == 0;
    actionsOk_ = ::posix_spawn_file_actions_init(&actions_) == 0;
  }
  ~SpawnSetup() {
    if (actionsOk_) ::posix_spawn_file_actions_destroy(&actions_);
    if (attrOk_) ::posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // Standard input from the null device, output and error into the pipes;
  // the signal mask cleared and SIGPIPE back to its default, so a parent that
  // ignores SIGPIPE does not hand that to the child.
  int Prepare(int outFd, int errFd) {
    if (!attrOk_ || !actionsOk_) return ENOMEM;
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    int rc = ::posix_spawnattr_setsigmask(&attr_, &none);
    if (rc == 0) rc = ::posix_spawnattr_setsigdefault(&attr_, &defaults);
    if (rc == 0) rc = ::posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (rc == 0) rc = ::posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    if (rc == 0) rc = ::posix_spawn_file_actions_adddup2(&actions_, outFd, 1);
    if (rc == 0) rc = ::posix_spawn_file_actions_adddup2(&actions_, errFd, 2);
    return rc;
  }

  posix_spawnattr_t* attr() { return &attr_; }
  posix_spawn_file_actions_t* actions() { return &actions_; }

 private:
  posix_spawnattr_t attr_{};
  posix_spawn_file_actions_t actions_{};
  bool attrOk_ = false;
  bool actionsOk_ = false;
};

int ExitCode(const siginfo_t& info) {
  if (info.si_code == CLD_EXITED) return info.si_status;
  return 128 + info.si_status;  // CLD_KILLED, CLD_DUMPED
}

}  // namespace

Result<std::shared_ptr<Process>> Process::Start(const StartOptions& options, Pipe& out, Pipe& err) {
  if (Status checked = detail::CheckStartOptions(options, out, err, EBADF, EINVAL); !checked.ok()) return checked.error();

  SpawnSetup setup;
  if (int rc = setup.Prepare(static_cast<int>(out.WriteHandle()), static_cast<int>(err.WriteHandle())); rc != 0) {
    return detail::ErrnoFailure(options.program, rc);
  }
  std::vector<char*> argv;
  argv.reserve(options.args.size() + 2);
  argv.push_back(const_cast<char*>(options.program.c_str()));
  for (const std::string& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, options.program.c_str(), setup.actions(), setup.attr(), argv.data(), environ);
  if (rc != 0) return detail::ErrnoFailure(options.program, rc);

  out.CloseWriteEnd();
  err.CloseWriteEnd();
  return std::shared_ptr<Process>(new Process(pid, kInvalidHandle));
}

Process::Process(int64_t pid, NativeHandle handle) : pid_(pid), handle_(handle) {}

Process::~Process() {
  std::lock_guard lock(mutex_);
  // Reap a child that has exited but was never waited for; a running child is
  // left alone.
  if (!finished_) ::waitpid(static_cast<pid_t>(pid_), nullptr, WNOHANG);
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

  siginfo_t info{};
  int rc;
  do {
    rc = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT);
  } while (rc != 0 && errno == EINTR);
  const int error = errno;

  lock.lock();
  result_ = rc == 0 ? Result<int>(ExitCode(info)) : Result<int>(detail::ErrnoFailure("wait for process", error));
  finished_ = true;  // from here on Kill signals nothing
  if (rc == 0) {
    while (::waitpid(static_cast<pid_t>(pid_), nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  waiting_ = false;
  finishedChanged_.notify_all();
  return result_;
}

Status Process::Kill() {
  std::lock_guard lock(mutex_);
  if (finished_) return Fail("process has already exited", ESRCH);
  if (::kill(static_cast<pid_t>(pid_), SIGKILL) != 0) return detail::ErrnoFailure("kill process");
  return Ok();
}

bool Process::Finished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

}  // namespace kyv::platform
