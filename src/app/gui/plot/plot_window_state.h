// Process-wide values the plot windows share: the processor count taken at
// start, the free-space source and the nonces per unit of capacity (both
// replaceable by tests, see tform_plot.h), and the start-nonce draw.
//
// UI thread only, except ProcessorCountAtStart and DrawStartNonce (any
// thread). Nothing fails.
#pragma once

#include <cstdint>
#include <string>

namespace kyv::gui {

// The logical processors this process may use, asked once, on first call.
unsigned ProcessorCountAtStart();

// Free bytes available to the caller on the volume of path; 0 on failure.
uint64_t PlotFreeBytes(const std::string& path);

int64_t NoncesPerCapacityUnit();

// The next value of the process-wide generator, 0 to 2^63 - 1.
int64_t DrawStartNonce();

}  // namespace kyv::gui
