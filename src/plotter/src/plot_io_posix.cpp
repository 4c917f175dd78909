// POSIX implementation of the plotter's file-system calls: every file of the
// plot named relative to the folder's descriptor, no link ever followed.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "kyv/platform/files.h"
#include "kyv/platform/posix_text.h"
#include "plot_io.h"

namespace kyv::plotter {
namespace {

// Writes a plot file at explicit offsets and supplies the path queries, rename and removal around
// it. OpenPlotFile hands its descriptor to a PosixPlotFile, which closes it in Close or, failing
// that, in its destructor. Calls that return a Status build their errors through SystemError, so a
// full disk gets the code kDiskFull whichever step met it. Written data is flushed by Sync and a
// new name by the directory flush in RenameFile, so a job syncs the file before it renames it.
Error SystemError(const std::string& what, const std::string& path, int err) {
  Error failure = platform::posix::Failure(what + " " + path, err);
  if (platform::IsDiskFull(failure)) return Fail("disk full while " + what + " " + path, kDiskFull);
  return failure;
}

// For a failed OpenAt, whose O_NOFOLLOW fails with ELOOP on a link.
Error OpenError(const std::string& what, const std::string& path, int err) {
  if (err == ELOOP) return LinkInTheWay(path);
  return SystemError(what, path, err);
}

int Fd(platform::NativeHandle handle) { return static_cast<int>(handle); }

int OpenAt(int folder, const std::string& name, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::openat(folder, name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The descriptor's file, when it is a regular file; errno set otherwise.
bool IsRegular(int fd, struct stat& st) {
  if (::fstat(fd, &st) != 0) return false;
  if (S_ISREG(st.st_mode)) return true;
  errno = EINVAL;
  return false;
}

Error NotRegular(const std::string& path) { return Fail("not a regular file, not writing it: " + path); }

class PosixPlotFile final : public PlotFile {
 public:
  PosixPlotFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixPlotFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  Status Preallocate(uint64_t size) override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return SystemError("examining", path_, errno);
    if (static_cast<uint64_t>(st.st_blocks) * 512 >= size) return Ok();
    if (::fallocate(fd_, 0, 0, static_cast<off_t>(size)) == 0) return Ok();
    const int err = errno;
    if (err == EOPNOTSUPP || err == ENOSYS || err == EINVAL) return Ok();  // plain writes instead
    // Some file systems (ext4) keep what a failed call took, and even grow
    // the file: cutting it back to its old length gives that back.
    (void)::ftruncate(fd_, st.st_size);
    return SystemError("reserving space for", path_, err);
  }

  Status WriteAt(const uint8_t* data, size_t size, uint64_t offset) override {
    while (size > 0) {
      // pwrite may store fewer bytes than asked, so the loop advances by what was written: 100
      // bytes at offset 40 with 60 stored leaves 40 bytes for offset 100.
      const ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
      if (n < 0) {
        if (errno == EINTR) continue;
        return SystemError("writing", path_, errno);
      }
      // Zero bytes written sets no errno and would make the loop spin forever, so it is reported
      // as a full disk.
      if (n == 0) return SystemError("writing", path_, ENOSPC);
      data += n;
      size -= static_cast<size_t>(n);
      offset += static_cast<uint64_t>(n);
    }
    return Ok();
  }

  Status Sync() override {
    if (::fsync(fd_) != 0) return SystemError("flushing", path_, errno);
    return Ok();
  }

  Status Close() override {
    const int fd = fd_;
    // Cleared before the close, so that the destructor cannot close the number again after a
    // failure, when it may already belong to another file.
    fd_ = -1;
    if (::close(fd) != 0) return SystemError("closing", path_, errno);
    return Ok();
  }

 private:
  int fd_;
  std::string path_;
};

Status SyncFolder(int folder, const std::string& path) {
  if (::fsync(folder) != 0 && errno != EINVAL) return SystemError("flushing directory", path, errno);
  return Ok();
}

Status WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return SystemError("writing", path, put < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return Ok();
}

}  // namespace

Result<PlotFolder> PlotFolder::Open(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return SystemError("opening directory", dir, errno);
  return PlotFolder(dir, fd);
}

PlotFolder::PlotFolder(PlotFolder&& other) noexcept : path_(std::move(other.path_)), handle_(other.handle_) {
  other.handle_ = platform::kInvalidHandle;
}

PlotFolder& PlotFolder::operator=(PlotFolder&& other) noexcept {
  if (this != &other) {
    if (handle_ != platform::kInvalidHandle) ::close(Fd(handle_));
    path_ = std::move(other.path_);
    handle_ = other.handle_;
    other.handle_ = platform::kInvalidHandle;
  }
  return *this;
}

PlotFolder::~PlotFolder() {
  if (handle_ != platform::kInvalidHandle) ::close(Fd(handle_));
}

std::string PlotFolder::PathOf(const std::string& name) const { return JoinPath(path_, name); }

EntryKind PlotFolder::Kind(const std::string& name) const {
  struct stat st {};
  if (::fstatat(Fd(handle_), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::kMissing;
  if (S_ISLNK(st.st_mode)) return EntryKind::kLink;
  if (S_ISREG(st.st_mode)) return EntryKind::kFile;
  return EntryKind::kOther;
}

uint64_t PlotFolder::AllocatedBytes(const std::string& name) const {
  struct stat st {};
  if (::fstatat(Fd(handle_), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<uint64_t>(st.st_blocks) * 512;
}

Result<std::unique_ptr<PlotFile>> PlotFolder::OpenFile(const std::string& name) {
  // O_NONBLOCK: a FIFO planted there fails at once instead of waiting for a
  // reader; writes to a regular file are the same either way.
  const int fd = OpenAt(Fd(handle_), name, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) return OpenError("creating", PathOf(name), errno);
  struct stat st {};
  if (!IsRegular(fd, st)) {
    ::close(fd);
    return NotRegular(PathOf(name));
  }
  return std::unique_ptr<PlotFile>(new PosixPlotFile(fd, PathOf(name)));
}

Result<std::string> PlotFolder::ReadSmallFile(const std::string& name, size_t maxBytes) const {
  const std::string path = PathOf(name);
  const int fd = OpenAt(Fd(handle_), name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return OpenError("opening", path, errno);
  struct stat st {};
  std::string content;
  Status status = Ok();
  if (!IsRegular(fd, st)) status = NotRegular(path);
  else if (static_cast<uint64_t>(st.st_size) > maxBytes) status = Fail(path + ": larger than " + std::to_string(maxBytes) + " bytes");
  char buf[4096];
  while (status.ok()) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) status = SystemError("reading", path, errno);
    if (got <= 0) break;
    content.append(buf, static_cast<size_t>(got));
    if (content.size() > maxBytes) status = Fail(path + ": larger than " + std::to_string(maxBytes) + " bytes");
  }
  ::close(fd);
  if (!status.ok()) return status.error();
  return content;
}

Status PlotFolder::ReplaceSmallFile(const std::string& name, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  const std::string path = PathOf(name);
  const std::string temporary =
      name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  const int folder = Fd(handle_);
  // O_EXCL: a name that exists, a link even, is never opened.
  const int fd = OpenAt(folder, temporary, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return OpenError("writing", path, errno);
  Status status = WriteAll(fd, bytes, path);
  if (status.ok() && ::fsync(fd) != 0) status = SystemError("flushing", path, errno);
  if (::close(fd) != 0 && status.ok()) status = SystemError("writing", path, errno);
  // A link at name is replaced by the rename, never followed.
  if (status.ok() && ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0)
    status = SystemError("writing", path, errno);
  if (!status.ok()) {
    ::unlinkat(folder, temporary.c_str(), 0);
    return status;
  }
  return SyncFolder(folder, path_);
}

Status PlotFolder::Rename(const std::string& from, const std::string& to) {
  const int folder = Fd(handle_);
  const std::string what = PathOf(from) + " to " + PathOf(to);
  if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) != 0) {
    const int err = errno;
    // File systems without the flag: the same after a look at the new name.
    if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP) return SystemError("renaming", what, err);
    if (Kind(to) != EntryKind::kMissing) return SystemError("renaming", what, EEXIST);
    if (::renameat(folder, from.c_str(), folder, to.c_str()) != 0) return SystemError("renaming", what, errno);
  }
  return SyncFolder(folder, path_);
}

Status PlotFolder::Remove(const std::string& name) {
  if (::unlinkat(Fd(handle_), name.c_str(), 0) != 0 && errno != ENOENT)
    return SystemError("removing", PathOf(name), errno);
  return Ok();
}

PathKind GetPathKind(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return PathKind::kMissing;
  if (S_ISDIR(st.st_mode)) return PathKind::kDirectory;
  if (S_ISREG(st.st_mode)) return PathKind::kFile;
  return PathKind::kOther;
}

bool IsWritableDirectory(const std::string& path) { return ::access(path.c_str(), W_OK | X_OK) == 0; }

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace kyv::plotter
