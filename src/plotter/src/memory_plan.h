// How a plot job splits its nonces into batches within its memory budget.
//
// Two batch buffers alternate (the producer fills one while the writer
// stores the other), so a job is cut into several batches even when all of
// it would fit at once: with a single batch, nothing could be written until
// everything is hashed. Batches are multiples of the producer's preferred
// count where that fits, so every thread's share of a batch is equal. Pure
// function; callable from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kyv/result.h"

namespace kyv::plotter {

// Nonces per batch buffer and how many buffers (1 when one batch covers
// everything, else 2).
struct MemoryPlan {
  size_t batch = 0;
  int buffers = 0;
};

// mem: the -mem budget in bytes; working: the producer's own memory;
// remaining: nonces still to plot; multiple: the producer's batch multiple.
Result<MemoryPlan> PlanMemory(uint64_t mem, uint64_t working, uint64_t remaining, size_t multiple);

}  // namespace kyv::plotter
