// System calls of the round benchmark: peak memory and the page cache.
// Stateless; any thread.
#pragma once

#include <string>

namespace kyv::bench {

// Peak resident set of this process, in KiB.
long PeakRssKiB();

// Asks the kernel to drop the file's cached pages, so that a pass reads
// from the device even where direct I/O is not available.
void DropFromPageCache(const std::string& path);

}  // namespace kyv::bench
