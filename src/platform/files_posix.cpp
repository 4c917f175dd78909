// The POSIX system calls behind the file functions (files_system.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files_system.h"
#include "kyv/platform/posix_text.h"

namespace kyv::platform::detail {
namespace {

int OpenRetrying(const char* path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int Fd(NativeHandle handle) { return static_cast<int>(handle); }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

const FileCodes kFileCodes{ErrnoCode(EINVAL), ErrnoCode(ENOENT), ErrnoCode(ENOENT), ErrnoCode(EINVAL),
                           ErrnoCode(EFBIG),  ErrnoCode(EEXIST), {ErrnoCode(ENOSPC), ErrnoCode(EDQUOT)}};

bool CloseSystemFile(NativeHandle handle) { return ::close(Fd(handle)) == 0; }

Status SystemFile::Close(const std::string& subject) {
  if (!valid()) return Ok();
  const NativeHandle handle = handle_;
  handle_ = kInvalidHandle;
  if (!CloseSystemFile(handle)) return posix::Failure(subject);
  return Ok();
}

Result<SystemFile> OpenForReading(const std::string& path) {
  const int fd = OpenRetrying(path.c_str(), O_RDONLY, 0);
  if (fd < 0) return posix::Failure(path);
  return SystemFile(fd);
}

Result<RegularFile> OpenRegularForReading(const std::string& path) {
  // A look before opening keeps devices unopened; the look at the open file
  // catches a swap in between. O_NONBLOCK lets the open of a FIFO return at
  // once instead of waiting for a writer; it changes nothing for a regular file.
  RegularFile opened;
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) return posix::Failure(path);
  if (!S_ISREG(info.st_mode)) return opened;
  const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
  if (fd < 0) return posix::Failure(path);
  SystemFile file(fd);
  if (::fstat(fd, &info) != 0) return posix::Failure(path);
  if (!S_ISREG(info.st_mode)) return opened;
  opened.file = std::move(file);
  opened.regular = true;
  opened.size = static_cast<std::uint64_t>(info.st_size);
  return opened;
}

Result<std::size_t> ReadSome(NativeHandle file, char* data, std::size_t size, const std::string& subject) {
  for (;;) {
    const ssize_t got = ::read(Fd(file), data, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return posix::Failure(subject);
  }
}

Result<std::size_t> WriteSome(NativeHandle file, const char* data, std::size_t size, const std::string& subject) {
  for (;;) {
    const ssize_t put = ::write(Fd(file), data, size);
    if (put > 0) return static_cast<std::size_t>(put);
    if (put == 0) return posix::Failure(subject, ENOSPC);
    if (errno != EINTR) return posix::Failure(subject);
  }
}

Result<SystemFile> CreateNewFile(const std::string& path, unsigned mode, const std::string& subject) {
  // O_EXCL fails on any name that exists, a link (even a dangling one) too.
  const int fd = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, static_cast<mode_t>(mode));
  if (fd < 0) return posix::Failure(subject);
  return SystemFile(fd);
}

Result<OverwrittenFile> OpenToOverwrite(const std::string& path, unsigned mode) {
  OverwrittenFile opened;
  int fd = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, static_cast<mode_t>(mode));
  if (fd < 0 && errno == EEXIST) {
    opened.existed = true;
    fd = OpenRetrying(path.c_str(), O_WRONLY | O_TRUNC, 0);
  }
  if (fd < 0) return posix::Failure(path);
  opened.file = SystemFile(fd);
  return opened;
}

Status SetFileMode(NativeHandle file, unsigned mode, const std::string& subject) {
  if (::fchmod(Fd(file), static_cast<mode_t>(mode)) != 0) return posix::Failure(subject);
  return Ok();
}

std::optional<unsigned> KeptMode(const std::string& path) {
  // Only a regular file hands its mode on; what replaces a FIFO or a device
  // (or a link to one) is a new file. The owner can always read and write
  // the new file: a settings file its owner cannot read would never load again.
  struct stat old{};
  if (::stat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return std::nullopt;
  return static_cast<unsigned>(old.st_mode & 07777) | S_IRUSR | S_IWUSR;
}

Status FlushFile(NativeHandle file, const std::string& subject) {
  if (::fsync(Fd(file)) != 0) return posix::Failure(subject);
  return Ok();
}

Status MoveOver(const std::string& from, const std::string& to, const std::string& subject) {
  if (::rename(from.c_str(), to.c_str()) != 0) return posix::Failure(subject);
  // Make the rename itself durable; a failure here loses nothing already done.
  const int folder = OpenRetrying(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY, 0);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return Ok();
}

void RemoveQuietly(const std::string& path) { ::unlink(path.c_str()); }

std::uint64_t CurrentProcessId() { return static_cast<std::uint64_t>(::getpid()); }

bool Exists(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0;
}

Status MakeFolder(const std::string& path, unsigned mode) {
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0) return posix::Failure(path);
  return Ok();
}

}  // namespace kyv::platform::detail
