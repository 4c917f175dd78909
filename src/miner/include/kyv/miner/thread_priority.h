// Scheduling priority of the calling thread.
//
// The hashing threads lower their own priority so that a reader thread woken
// by a finished read gets a processor at once and the drive is never left
// idle behind hashing: hashing is far faster than reading, so it loses
// nothing by yielding. On Linux a thread's nice value is its own
// (setpriority on the thread id); on Windows the thread priority is lowered.
// Lowering needs no privileges; a failure is returned and may be ignored.
#pragma once

#include "kyv/result.h"

namespace kyv::miner {

// Adds `steps` (1..19) to the calling thread's nice value.
Status LowerCurrentThreadPriority(int steps);

}  // namespace kyv::miner
