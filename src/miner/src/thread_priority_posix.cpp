#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kyv/miner/thread_priority.h"

namespace kyv::miner {

Status LowerCurrentThreadPriority(int steps) {
  // SCHED_BATCH: a woken batch thread never preempts the running one, so
  // waking a hashing thread does not take the processor from the reader that
  // posted its work.
  sched_param param{};
  if (const int err = ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &param); err != 0)
    return Fail(std::string("pthread_setschedparam: ") + std::strerror(err), err);
  // On Linux PRIO_PROCESS with a thread id sets that one thread's nice value.
  const auto tid = static_cast<id_t>(::gettid());
  errno = 0;
  const int current = ::getpriority(PRIO_PROCESS, tid);
  if (current == -1 && errno != 0) return Fail(std::string("getpriority: ") + std::strerror(errno), errno);
  if (::setpriority(PRIO_PROCESS, tid, current + steps) != 0)
    return Fail(std::string("setpriority: ") + std::strerror(errno), errno);
  return Ok();
}

}  // namespace kyv::miner
