// POSIX child processes through fork and exec. Between the two the child
// arranges to die with its parent: PR_SET_PDEATHSIG(SIGKILL), then a check
// that the parent recorded before the fork is still its parent (it may have
// died before the request took hold). A failed exec (no such file,
// permission, bad format) reaches the parent as the child's errno over a
// close-on-exec pipe, which otherwise just closes at the exec.
//
// The system sends the parent-death signal when the thread that forked
// ends, not the process, so every fork is made on one thread that lives as
// long as the process: a child started from a short-lived thread then still
// lives on after that thread, and dies only with the process.
//
// The child of a threaded process may only make async-signal-safe calls
// until the exec, so everything it needs (argument vector, paths) is built
// before the fork.
//
// The wait is waitid(WNOWAIT), which leaves the child a zombie so that its pid
// cannot be reused until ReleaseExited reaps it.
#include "process_system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "kyv/platform/posix_text.h"

extern char** environ;

namespace kyv::platform {
namespace {

// The exit status of a child that could not be made to die with its parent
// or whose exec failed; the parent reports the latter from the error pipe.
constexpr int kChildSetupFailed = 127;

// In the forked child: reports errno to the parent and ends.
[[noreturn]] void FailInChild(int reportFd) {
  const int error = errno;
  ssize_t ignored = ::write(reportFd, &error, sizeof error);
  (void)ignored;
  ::_exit(kChildSetupFailed);
}

// In the forked child, async-signal-safe calls only: die with the parent,
// take the streams, clear the signal mask and set SIGPIPE back to its
// default (a parent that ignores or blocks signals does not hand that on),
// then run the program.
[[noreturn]] void RunChild(pid_t parent, const char* program, char* const* argv, int outFd, int errFd,
                           int reportFd) {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) FailInChild(reportFd);
  if (::getppid() != parent) ::_exit(kChildSetupFailed);  // the parent is already gone
  const int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (nullFd < 0) FailInChild(reportFd);
  if (::dup2(nullFd, 0) < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0) FailInChild(reportFd);
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  ::sigemptyset(&defaultAction.sa_mask);
  if (::sigaction(SIGPIPE, &defaultAction, nullptr) != 0) FailInChild(reportFd);
  sigset_t none;
  ::sigemptyset(&none);
  if (::sigprocmask(SIG_SETMASK, &none, nullptr) != 0) FailInChild(reportFd);
  ::execve(program, argv, environ);
  FailInChild(reportFd);
}

// The thread that makes every fork. Run hands it one function at a time and
// returns once it has run; the thread is made at the first call, never ends
// and is never joined (it is the parent of children that may run until the
// process ends).
class ForkThread {
 public:
  static ForkThread& Get() {
    static ForkThread* thread = new ForkThread;  // outlives every caller, even at exit
    return *thread;
  }

  // Does nothing when the thread cannot be made.
  void Run(const std::function<void()>& fn) {
    std::lock_guard<std::mutex> one(callerMu_);  // one call in flight
    std::unique_lock<std::mutex> lock(mu_);
    if (!started_) {
      try {
        std::thread([this] { Serve(); }).detach();
      } catch (const std::system_error&) {
        return;
      }
      started_ = true;
    }
    pending_ = &fn;
    changed_.notify_all();
    changed_.wait(lock, [this] { return pending_ == nullptr; });
  }

 private:
  void Serve() {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
      changed_.wait(lock, [this] { return pending_ != nullptr; });
      (*pending_)();
      pending_ = nullptr;
      changed_.notify_all();
    }
  }

  std::mutex callerMu_;
  std::mutex mu_;
  std::condition_variable changed_;
  bool started_ = false;
  const std::function<void()>* pending_ = nullptr;
};

// Reads the child's report: 0 when the exec happened (the pipe closed with
// nothing in it), else the errno the child sent.
int ReadChildReport(int reportFd) {
  int error = 0;
  size_t got = 0;
  while (got < sizeof error) {
    const ssize_t n = ::read(reportFd, reinterpret_cast<char*>(&error) + got, sizeof error - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got == sizeof error ? error : 0;
}

int ExitCode(const siginfo_t& info) {
  if (info.si_code == CLD_EXITED) return info.si_status;
  return 128 + info.si_status;  // CLD_KILLED, CLD_DUMPED
}

}  // namespace

namespace detail {

const ProcessCodes kProcessCodes{ErrnoCode(EBADF), ErrnoCode(EINVAL), ErrnoCode(ESRCH)};

Result<Child> SpawnChild(const Process::StartOptions& options, NativeHandle out, NativeHandle err) {
  std::vector<char*> argv;
  argv.reserve(options.args.size() + 2);
  argv.push_back(const_cast<char*>(options.program.c_str()));
  for (const std::string& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return posix::Failure(options.program);
  const pid_t parent = ::getpid();
  pid_t pid = -1;
  int forkError = EAGAIN;  // stays when the fork thread cannot be made
  ForkThread::Get().Run([&] {
    pid = ::fork();
    if (pid == 0) {
      RunChild(parent, options.program.c_str(), argv.data(), static_cast<int>(out), static_cast<int>(err),
               report[1]);
    }
    forkError = errno;
  });
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    return posix::Failure(options.program, forkError);
  }
  const int execError = ReadChildReport(report[0]);
  ::close(report[0]);
  if (execError != 0) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return posix::Failure(options.program, execError);
  }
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
