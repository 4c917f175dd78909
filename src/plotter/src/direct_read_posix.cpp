// POSIX direct reads: O_DIRECT where the system has it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "direct_read.h"
#include "kyv/platform/posix_text.h"

namespace kyv::plotter {
namespace {

#ifdef O_DIRECT
constexpr int kDirectFlag = O_DIRECT;
#else
// Adds nothing to the open flags and also disables the retry in OpenDirectReader, which would only
// repeat the same call.
constexpr int kDirectFlag = 0;
#endif

Error SystemError(const std::string& what, const std::string& path, int err) {
  return platform::posix::Failure(what + " " + path, err);
}

// Owns the descriptor from construction and closes it on destruction, so the opener must not close
// it once the reader exists.
class PosixDirectReader final : public DirectReader {
 public:
  PosixDirectReader(int fd, uint64_t size, std::string path) : fd_(fd), size_(size), path_(std::move(path)) {}
  ~PosixDirectReader() override { ::close(fd_); }

  uint64_t Size() const override { return size_; }

  Status ReadAt(uint8_t* data, size_t size, uint64_t offset) override {
    // pread may deliver less than asked, so pointer, size and offset advance together until the
    // request is filled.
    while (size > 0) {
      const ssize_t n = ::pread(fd_, data, size, static_cast<off_t>(offset));
      if (n < 0) {
        // A signal that arrived before any byte was read is not a failure; the same range is asked
        // for again.
        if (errno == EINTR) continue;
        return SystemError("reading", path_, errno);
      }
      // Zero bytes with some still wanted means the end of the file; without this exit the loop
      // would spin forever.
      if (n == 0) return Fail("reading " + path_ + ": the file ends early");
      data += n;
      size -= static_cast<size_t>(n);
      offset += static_cast<uint64_t>(n);
    }
    return Ok();
  }

 private:
  int fd_;
  uint64_t size_;
  std::string path_;
};

}  // namespace

Result<std::unique_ptr<DirectReader>> OpenDirectReader(const std::string& path) {
  // O_NONBLOCK: the open of a FIFO returns at once instead of waiting for a
  // writer, and the type is looked at before anything is read; a regular
  // file reads the same either way. O_NOCTTY: a terminal never becomes ours.
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  int fd = ::open(path.c_str(), kFlags | kDirectFlag);
  // File systems without direct I/O refuse the flag; read through the cache.
  if (fd < 0 && errno == EINVAL && kDirectFlag != 0) fd = ::open(path.c_str(), kFlags);
  if (fd < 0) return SystemError("opening", path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return SystemError("examining", path, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Fail("not a regular file: " + path, kNotRegularFile);
  }
  return std::unique_ptr<DirectReader>(new PosixDirectReader(fd, static_cast<uint64_t>(st.st_size), path));
}

}  // namespace kyv::plotter
