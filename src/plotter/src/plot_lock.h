// The locks of a plotter: the exclusive lock it holds on the file it is
// writing, so that two plotters never write one plot, and the short lock
// around the reservation of a plot's space, so that plotters starting
// together on one volume reserve one after the other.
//
// LockPlotFile opens `name` in the plot folder (creating it when missing,
// never truncating it, never through a link: kLinkInTheWay) and takes an
// exclusive lock without waiting: flock on POSIX, LockFileEx on Windows (a
// range far past any plot's end, so the plotter's own writes through its
// other handle are not blocked). The lock lasts until the PlotLock is
// destroyed or the process ends, a crash included. When another process or
// handle holds it, the error is "another plotter is writing {path}" with
// the code kPlotLocked. `created` tells whether this call created the file.
//
// LockVolumeSpace takes the lock of the plot folder's volume (POSIX: flock
// on the highest folder of the same file system that this process can open;
// Windows: a mutex of the session), waiting up to kSpaceLockWait for
// another plotter's reservation; after that it goes on without the lock, so
// that no one can stop a plotter by holding it. Released when the SpaceLock
// goes; it must go on the thread that took it.
//
// Any thread; the locks belong to their caller.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "kyv/result.h"
#include "plot_io.h"

namespace kyv::plotter {

inline constexpr ErrorCode kPlotLocked{ErrorDomain::kPlotter, 2};
inline constexpr std::chrono::seconds kSpaceLockWait{10};

class PlotLock {
 public:
  virtual ~PlotLock() = default;
};

struct LockedPlot {
  std::unique_ptr<PlotLock> lock;
  bool created = false;
};

Result<LockedPlot> LockPlotFile(PlotFolder& folder, const std::string& name);

class SpaceLock {
 public:
  virtual ~SpaceLock() = default;
};

std::unique_ptr<SpaceLock> LockVolumeSpace(const PlotFolder& folder);

}  // namespace kyv::plotter
