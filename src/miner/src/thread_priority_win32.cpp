#include "kyv/miner/thread_priority.h"
#include "system_error_win32.h"

namespace kyv::miner {

// Windows has seven thread priorities around the process's class rather than
// forty nice values: a few steps go one level below normal, more go to the
// lowest level, and the full range to idle (runs only when a processor would
// otherwise have nothing to do). A woken reader at normal priority preempts
// any of them.
Status LowerCurrentThreadPriority(int steps) {
  int priority = THREAD_PRIORITY_NORMAL;
  if (steps >= 19) {
    priority = THREAD_PRIORITY_IDLE;
  } else if (steps >= 5) {
    priority = THREAD_PRIORITY_LOWEST;
  } else if (steps >= 1) {
    priority = THREAD_PRIORITY_BELOW_NORMAL;
  }
  if (!::SetThreadPriority(::GetCurrentThread(), priority))
    return win32::Failure("SetThreadPriority", ::GetLastError());
  return Ok();
}

}  // namespace kyv::miner
