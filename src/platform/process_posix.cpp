// POSIX child processes through posix_spawn, which reports a failed exec (no
// such file, permission, bad format) as its own return value.
//
// The wait is waitid(WNOWAIT), which leaves the child a zombie so that its pid
// cannot be reused until ReleaseExited reaps it.
#include "process_system.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "kyv/platform/posix_text.h"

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

namespace detail {

const ProcessCodes kProcessCodes{ErrnoCode(EBADF), ErrnoCode(EINVAL), ErrnoCode(ESRCH)};

Result<Child> SpawnChild(const Process::StartOptions& options, NativeHandle out, NativeHandle err) {
  SpawnSetup setup;
  if (int rc = setup.Prepare(static_cast<int>(out), static_cast<int>(err)); rc != 0) {
    return posix::Failure(options.program, rc);
  }
  std::vector<char*> argv;
  argv.reserve(options.args.size() + 2);
  argv.push_back(const_cast<char*>(options.program.c_str()));
  for (const std::string& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, options.program.c_str(), setup.actions(), setup.attr(), argv.data(), environ);
  if (rc != 0) return posix::Failure(options.program, rc);
  return Child{pid, kInvalidHandle};
}

Result<int> AwaitExit(const Child& child) {
  siginfo_t info{};
  int rc;
  do {
    rc = ::waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOWAIT);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return posix::Failure("wait for process");
  return ExitCode(info);
}

void ReleaseExited(const Child& child) {
  while (::waitpid(static_cast<pid_t>(child.pid), nullptr, 0) < 0 && errno == EINTR) {
  }
}

Status KillChild(const Child& child) {
  if (::kill(static_cast<pid_t>(child.pid), SIGKILL) != 0) return posix::Failure("kill process");
  return Ok();
}

// Reaps a child that has exited but was never waited for; a running child is
// left alone.
void ForgetChild(const Child& child, bool finished) {
  if (!finished) ::waitpid(static_cast<pid_t>(child.pid), nullptr, WNOHANG);
}

}  // namespace detail
}  // namespace kyv::platform
