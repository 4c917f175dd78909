// Why a plotter failed, told by its exit status.
//
// The plotters (kyv-plot, kyv-gpuplot) end with the status of the kind of
// failure that stopped them, and the plot window reads the kind back from
// the status to tell the user in the user's language; the plotters' own
// lines on standard error stay for people who run them by hand. 0 is
// success, 1 a failure of no kind below (the plotter's line says what),
// 2 a bad argument; every further kind has a status of its own. The list
// only grows: a new kind takes the next number, and a status that a reader
// does not know counts as kOther.
//
// Pure functions; any thread.
#pragma once

namespace kyv::poc {

enum class PlotFailure {
  kNone = 0,
  kOther = 1,
  kBadArgument = 2,
  kNoSpace = 3,         // too little free space for the plot
  kFolderMissing = 4,   // the plot folder does not exist
  kNotAFolder = 5,      // the plot folder's path names something else
  kNotWritable = 6,     // the plot folder cannot be written
  kLocked = 7,          // another plotter is writing the same plot
  kPlotExists = 8,      // the finished plot is already there
  kNoMemory = 9,        // the memory for the nonces cannot be had
  kDiskFull = 10,       // the disk filled up while the plot was written
  kLinkInTheWay = 11,   // a link stands where the plot's files go
};

constexpr int ExitStatusOf(PlotFailure kind) { return static_cast<int>(kind); }

constexpr PlotFailure PlotFailureOfExitStatus(int status) {
  if (status < 0 || status > static_cast<int>(PlotFailure::kLinkInTheWay)) return PlotFailure::kOther;
  return static_cast<PlotFailure>(status);
}

}  // namespace kyv::poc
