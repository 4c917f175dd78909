#include "kyv/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>

#include "kyv/platform/posix_text.h"

namespace kyv::platform {
namespace {

bool HasZeroByte(const std::string& path) { return path.find('\0') != std::string::npos; }

Error ZeroByteFailure(const std::string& path) {
  return Fail("path holds a zero byte: " + path.substr(0, path.find('\0')), ErrnoCode(EINVAL));
}

// Closes a descriptor on every path out of a function.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int Close() {
    int rc = 0;
    if (fd_ >= 0) rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

int OpenRetrying(const char* path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

Status WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return posix::Failure(path);
    }
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return Ok();
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A name beside path that no other writer in this or another process uses.
std::string TemporaryName(const std::string& path, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" +
         std::to_string(attempt);
}

}  // namespace

Result<std::string> ReadWholeFile(const std::string& path) {
  if (HasZeroByte(path)) return ZeroByteFailure(path);
  Fd fd(OpenRetrying(path.c_str(), O_RDONLY, 0));
  if (!fd.valid()) return posix::Failure(path);
  std::string content;
  char buf[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buf, sizeof buf);
    if (got < 0) {
      if (errno == EINTR) continue;
      return posix::Failure(path);
    }
    if (got == 0) return content;
    content.append(buf, static_cast<size_t>(got));
  }
}

Result<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes) {
  if (HasZeroByte(path)) return ZeroByteFailure(path);
  const auto notRegular = [&] { return Fail(path + ": not a regular file", ErrnoCode(EINVAL)); };
  const auto tooLarge = [&] { return Fail(path + ": larger than " + std::to_string(maxBytes) + " bytes", ErrnoCode(EFBIG)); };
  // A look before opening keeps devices unopened; the look at the open file
  // catches a swap in between. O_NONBLOCK lets the open of a FIFO return at
  // once instead of waiting for a writer; it changes nothing for a regular file.
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) return posix::Failure(path);
  if (!S_ISREG(info.st_mode)) return notRegular();
  Fd fd(OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY, 0));
  if (!fd.valid()) return posix::Failure(path);
  if (::fstat(fd.get(), &info) != 0) return posix::Failure(path);
  if (!S_ISREG(info.st_mode)) return notRegular();
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return tooLarge();
  // Read one byte past the limit, so that a file that grew is caught too.
  std::string content;
  char buf[65536];
  for (;;) {
    const std::size_t want = std::min(sizeof buf, maxBytes + 1 - content.size());
    const ssize_t got = ::read(fd.get(), buf, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      return posix::Failure(path);
    }
    if (got == 0) return content;
    content.append(buf, static_cast<size_t>(got));
    if (content.size() > maxBytes) return tooLarge();
  }
}

Status ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  if (path.empty()) return Fail("replace file: the path is empty", ErrnoCode(ENOENT));
  if (HasZeroByte(path)) return ZeroByteFailure(path);
  // Only a regular file hands its mode on; what replaces a FIFO or a device
  // (or a link to one) is a new file.
  struct stat old{};
  const bool replacing = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);

  // Created with 0666 so that the kernel applies the umask for a new file.
  std::string temporary;
  int raw = -1;
  for (unsigned attempt = 0; raw < 0 && attempt < 100; ++attempt) {
    temporary = TemporaryName(path, attempt);
    raw = OpenRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (raw < 0 && errno != EEXIST) return posix::Failure(path);
  }
  if (raw < 0) return posix::Failure(path);
  Fd fd(raw);

  Status status = WriteAll(fd.get(), bytes, path);
  // The old mode stays, but the owner can always read and write the new file:
  // a settings file its owner cannot read would never load again.
  const mode_t kept = (old.st_mode & 07777) | S_IRUSR | S_IWUSR;
  if (status.ok() && replacing && ::fchmod(fd.get(), kept) != 0) status = posix::Failure(path);
  if (status.ok() && ::fsync(fd.get()) != 0) status = posix::Failure(path);
  if (status.ok() && fd.Close() != 0) status = posix::Failure(path);
  if (status.ok() && ::rename(temporary.c_str(), path.c_str()) != 0) status = posix::Failure(path);
  if (!status.ok()) {
    fd.Close();
    ::unlink(temporary.c_str());
    return status;
  }
  // Make the rename itself durable; a failure here loses nothing already done.
  Fd folder(OpenRetrying(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY, 0));
  if (folder.valid()) ::fsync(folder.get());
  return Ok();
}

Status WriteWholeFile(const std::string& path, std::string_view bytes, unsigned mode) {
  if (path.empty()) return Fail("write file: the path is empty", ErrnoCode(ENOENT));
  if (HasZeroByte(path)) return ZeroByteFailure(path);
  const auto bits = static_cast<mode_t>(mode & 07777);
  bool existed = false;
  int raw = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, bits);
  if (raw < 0 && errno == EEXIST) {
    existed = true;
    raw = OpenRetrying(path.c_str(), O_WRONLY | O_TRUNC, 0);
  }
  if (raw < 0) return posix::Failure(path);
  Fd fd(raw);
  if (existed && (bits & 0111) != 0 && ::fchmod(fd.get(), bits) != 0) return posix::Failure(path);
  if (Status status = WriteAll(fd.get(), bytes, path); !status.ok()) return status;
  if (fd.Close() != 0) return posix::Failure(path);
  return Ok();
}

bool IsDiskFull(const Error& err) { return err.code == ErrnoCode(ENOSPC) || err.code == ErrnoCode(EDQUOT); }

bool PathExists(const std::string& path) {
  if (HasZeroByte(path)) return false;
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0;
}

Status CreateDirectory(const std::string& path, unsigned mode) {
  if (path.empty()) return Fail("create folder: the path is empty", ErrnoCode(ENOENT));
  if (HasZeroByte(path)) return ZeroByteFailure(path);
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode & 07777)) != 0) return posix::Failure(path);
  return Ok();
}

}  // namespace kyv::platform
