// POSIX implementation of the plotter's file-system calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

class PosixPlotFile final : public PlotFile {
 public:
  PosixPlotFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixPlotFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  Status Preallocate(uint64_t size) override {
    struct stat st {};
    // st_blocks counts units of 512 bytes whatever the file system's block size. A resumed file
    // that already occupies its full size needs no new allocation.
    if (::fstat(fd_, &st) == 0 && static_cast<uint64_t>(st.st_blocks) * 512 >= size) return Ok();
    // Mode 0 also extends the file length to `size`, and the newly allocated ranges read as zeros.
    const int rc = ::fallocate(fd_, 0, 0, static_cast<off_t>(size));
    if (rc == 0) return Ok();
    const int err = errno;
    if (err == EOPNOTSUPP || err == ENOSYS || err == EINVAL) return Ok();  // plain writes instead
    return SystemError("allocating space for", path_, err);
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

std::string DirOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // A bare name lies in the current directory, and "/plot" lies in the root, where cutting at the
  // slash would leave an empty string.
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

Status SyncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return SystemError("opening directory", dir, errno);
  const int rc = ::fsync(fd);
  // Saved at once because the close below may overwrite errno.
  const int err = errno;
  ::close(fd);
  // EINVAL means that this file system cannot flush a directory, which does not fail the rename.
  if (rc != 0 && err != EINVAL) return SystemError("flushing directory", dir, err);
  return Ok();
}

}  // namespace

Result<std::unique_ptr<PlotFile>> OpenPlotFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return SystemError("creating", path, errno);
  return std::unique_ptr<PlotFile>(new PosixPlotFile(fd, path));
}

PathKind GetPathKind(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return PathKind::kMissing;
  if (S_ISDIR(st.st_mode)) return PathKind::kDirectory;
  if (S_ISREG(st.st_mode)) return PathKind::kFile;
  return PathKind::kOther;
}

bool IsWritableDirectory(const std::string& path) { return ::access(path.c_str(), W_OK | X_OK) == 0; }

uint64_t AllocatedBytes(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_blocks) * 512;
}

Status RenameFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return SystemError("renaming", from + " to " + to, errno);
  return SyncDirectory(DirOf(to));
}

Status RemoveFile(const std::string& path) {
  // A file that is already gone counts as removed.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return SystemError("removing", path, errno);
  return Ok();
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace kyv::plotter
