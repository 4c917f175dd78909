#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "kyv/miner/thread_priority.h"
#include "kyv/platform/posix_text.h"

namespace kyv::miner {

Status LowerCurrentThreadPriority(int steps) {
  // SCHED_BATCH: a woken batch thread never preempts the running one, so
  // waking a hashing thread does not take the processor from the reader that
  // posted its work.
  sched_param param{};
  if (const int err = ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &param); err != 0)
    return platform::posix::Failure("pthread_setschedparam", err);
  // On Linux PRIO_PROCESS with a thread id sets that one thread's nice value.
  const auto tid = static_cast<id_t>(::gettid());
  errno = 0;
  const int current = ::getpriority(PRIO_PROCESS, tid);
  if (current == -1 && errno != 0) return platform::posix::Failure("getpriority", errno);
  if (::setpriority(PRIO_PROCESS, tid, current + steps) != 0)
    return platform::posix::Failure("setpriority", errno);
  return Ok();
}

}  // namespace kyv::miner
