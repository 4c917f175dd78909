/*
 * Takes the peak from getrusage, whose ru_maxrss is in KiB on Linux, and evicts cached pages
 * through posix_fadvise.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "bench_system.h"

namespace kyv::bench {

long PeakRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void DropFromPageCache(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Best effort: a file that cannot be opened is skipped silently.
  if (fd < 0) return;
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

}  // namespace kyv::bench
