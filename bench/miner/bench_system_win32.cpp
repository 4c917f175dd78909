// Windows: peak memory from the process's working-set counters. The system
// cache cannot be emptied for one file without administrator rights, so
// DropFromPageCache does nothing here; both passes of the benchmark read
// with FILE_FLAG_NO_BUFFERING, which does not go through the cache, and a
// pass that fell back to buffered reads says so ("note: no direct I/O").
#include "kyv/platform/windows_api.h"
// After windows.h, which it needs.
#include <psapi.h>

#include "bench_system.h"

namespace kyv::bench {

long PeakRssKiB() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

void DropFromPageCache(const std::string&) {}

}  // namespace kyv::bench
