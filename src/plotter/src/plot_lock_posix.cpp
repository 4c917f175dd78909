// POSIX plot locks: flock on the plot file's own descriptor, opened relative
// to the plot folder without following a link, and flock on the highest
// folder of the plot folder's file system for a reservation.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "kyv/platform/posix_text.h"
#include "plot_lock.h"

namespace kyv::plotter {
namespace {

// Holds an exclusive flock for as long as the object lives. LockPlotFile opens the file, takes the
// lock on that descriptor and passes it on; a failed attempt closes it first. The lock is
// advisory, so the plotter's writes through another descriptor go on.
class PosixPlotLock final : public PlotLock {
 public:
  explicit PosixPlotLock(int fd) : fd_(fd) {}
  ~PosixPlotLock() override { ::close(fd_); }  // closing releases the lock

 private:
  int fd_;
};

class PosixSpaceLock final : public SpaceLock {
 public:
  explicit PosixSpaceLock(int fd) : fd_(fd) {}
  ~PosixSpaceLock() override {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }

 private:
  int fd_;
};

int OpenAt(int folder, const char* name, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::openat(folder, name, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The highest folder above (and including) the one open as fd that is on
// the same file system and that this process can open; takes fd over.
int TopOfFileSystem(int fd) {
  struct stat here {};
  if (::fstat(fd, &here) != 0) return fd;
  // Bounded, in case a file system loops.
  for (int depth = 0; depth < 4096; ++depth) {
    const int up = OpenAt(fd, "..", O_RDONLY | O_DIRECTORY);
    if (up < 0) break;
    struct stat above {};
    if (::fstat(up, &above) != 0 || above.st_dev != here.st_dev || above.st_ino == here.st_ino) {
      ::close(up);
      break;
    }
    ::close(fd);
    fd = up;
    here = above;
  }
  return fd;
}

}  // namespace

Result<LockedPlot> LockPlotFile(PlotFolder& folder, const std::string& name) {
  const std::string path = folder.PathOf(name);
  const int dir = static_cast<int>(folder.handle());
  bool created = true;
  // O_EXCL creates only a name that is free; O_NOFOLLOW refuses a link;
  // O_NONBLOCK keeps a FIFO from waiting for a writer.
  int fd = OpenAt(dir, name.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
  if (fd < 0 && errno == EEXIST) {
    created = false;
    fd = OpenAt(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  }
  if (fd < 0) {
    if (errno == ELOOP) return LinkInTheWay(path);
    return platform::posix::Failure("creating " + path);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Fail("not a regular file, not writing it: " + path);
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EINTR) continue;
    ::close(fd);
    if (err == EWOULDBLOCK) return Fail("another plotter is writing " + path, kPlotLocked);
    return platform::posix::Failure("locking " + path, err);
  }
  return LockedPlot{std::make_unique<PosixPlotLock>(fd), created};
}

std::unique_ptr<SpaceLock> LockVolumeSpace(const PlotFolder& folder) {
  int fd = ::fcntl(static_cast<int>(folder.handle()), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return std::make_unique<PosixSpaceLock>(-1);
  fd = TopOfFileSystem(fd);
  const auto deadline = std::chrono::steady_clock::now() + kSpaceLockWait;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR && (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::make_unique<PosixSpaceLock>(fd);
}

}  // namespace kyv::plotter
