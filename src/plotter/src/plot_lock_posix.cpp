// POSIX plot lock: flock on the file's own descriptor.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace

Result<LockedPlot> LockPlotFile(const std::string& path) {
  bool created = true;
  // O_EXCL makes the creation itself answer whether the file is new; RunPlot removes the file on
  // an early refusal only when `created` is true.
  int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST) {
    created = false;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) return platform::posix::Failure("creating " + path);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EINTR) continue;
    ::close(fd);
    if (err == EWOULDBLOCK) return Fail("another plotter is writing " + path, kPlotLocked);
    return platform::posix::Failure("locking " + path, err);
  }
  return LockedPlot{std::make_unique<PosixPlotLock>(fd), created};
}

}  // namespace kyv::plotter
