// The exclusive lock a plotter holds on the file it is writing, so that two
// plotters never write one plot.
//
// LockPlotFile opens `path` (creating it when missing, never truncating it)
// and takes an exclusive lock without waiting: flock on POSIX, LockFileEx on
// Windows (a range far past any plot's end, so the plotter's own writes
// through its other handle are not blocked). The lock lasts until the
// PlotLock is destroyed or the process ends, a crash included. When another
// process or handle holds it, the error is "another plotter is writing
// {path}" with the code kPlotLocked. `created` tells whether this call
// created the file. Any thread; the PlotLock belongs to its caller.
#pragma once

#include <memory>
#include <string>

#include "kyv/result.h"

namespace kyv::plotter {

inline constexpr ErrorCode kPlotLocked{ErrorDomain::kPlotter, 2};

class PlotLock {
 public:
  virtual ~PlotLock() = default;
};

struct LockedPlot {
  std::unique_ptr<PlotLock> lock;
  bool created = false;
};

Result<LockedPlot> LockPlotFile(const std::string& path);

}  // namespace kyv::plotter
