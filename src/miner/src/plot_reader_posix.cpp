/*
 * Reads plot files at given offsets, past the page cache where the file system allows it and
 * buffered otherwise. Reads use pread, which leaves the file position alone, so threads can share
 * one reader. The reader owns its descriptor and closes it when destroyed.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "kyv/miner/plot_reader.h"
#include "kyv/platform/posix_text.h"

namespace kyv::miner {
Result<std::unique_ptr<PlotReader>> PlotReader::Open(const std::string& path, bool direct) {
  int fd = -1;
  bool isDirect = false;
  if (direct) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECT);
    isDirect = fd >= 0;
  }
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return platform::posix::Failure(path);
  if (!isDirect) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return std::unique_ptr<PlotReader>(new PlotReader(path, fd, isDirect));
}

PlotReader::~PlotReader() { ::close(static_cast<int>(handle_)); }

// Asks for len bytes but succeeds with as few as needed, so a read may extend past the end of the
// file.
Status PlotReader::Read(uint64_t offset, uint8_t* buf, size_t len, size_t needed) {
  size_t done = 0;
  while (done < len) {
    const ssize_t n = ::pread(static_cast<int>(handle_), buf + done, len - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      // A signal interrupted the call before any data arrived, so the same range is asked for
      // again.
      if (errno == EINTR) continue;
      if (errno == EINVAL && direct()) {
        // The file system took O_DIRECT at open but refuses the read: go
        // buffered. Clearing the flag twice from two threads is harmless.
        const int flags = ::fcntl(static_cast<int>(handle_), F_GETFL);
        if (flags >= 0 && ::fcntl(static_cast<int>(handle_), F_SETFL, flags & ~O_DIRECT) == 0) {
          direct_.store(false, std::memory_order_relaxed);
          continue;
        }
      }
      return platform::posix::Failure(path_);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  if (done < needed) return Fail(path_ + ": file ended early (truncated while mining?)");
  // Buffered plot data would otherwise stay in the page cache and push out other pages.
  if (!direct())
    ::posix_fadvise(static_cast<int>(handle_), static_cast<off_t>(offset), static_cast<off_t>(len),
                    POSIX_FADV_DONTNEED);
  return Ok();
}

void AlignedFree::operator()(uint8_t* p) const { std::free(p); }

AlignedBuffer AllocateAligned(size_t bytes) {
  // The size is rounded up because aligned_alloc expects a multiple of the alignment.
  const size_t rounded = (bytes + kDirectAlignment - 1) / kDirectAlignment * kDirectAlignment;
  return AlignedBuffer(static_cast<uint8_t*>(std::aligned_alloc(kDirectAlignment, rounded)));
}

}  // namespace kyv::miner
