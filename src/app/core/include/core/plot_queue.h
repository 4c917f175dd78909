// PlotQueue: the plots of one start over several folders, one after another.
//
// The user picks the folders in one go and the window proposes the sum of
// their whole free GiB as the capacity. A queue is planned at a start with
// the folders in the order chosen, the total capacity (as typed: the sum,
// or less) and the checked settings. Each folder in turn gets one plot of
// what is left of the total, at most what fits in it beside the free-space
// reserve at the moment its plot begins (a folder that has lost space since
// the pick gets what it has then); a folder in which not even one unit
// fits, or that no longer exists, fails and the queue goes on. The first
// plot's start nonce is drawn; every further one starts where the one before
// it ended, so no two plots of the queue overlap.
//
// Begin gives the plot of the current folder (or why that folder fails);
// its outcome is reported with Written or Failed. A plot that was stopped
// instead is begun again, unchanged, by the next Begin (the plotter resumes
// its file), and the queue goes on from there. Done is true once every folder has had its
// turn or the total is reached.
//
// A plain value owned by one plot window, UI thread only. Nothing here
// fails beyond the folder failures it reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/plot_checks.h"
#include "core/plot_command.h"
#include "kyv/poc/plot_failure.h"

namespace kyv::gui {

struct QueueFailure {
  std::string folder;
  poc::PlotFailure kind = poc::PlotFailure::kOther;
};

class PlotQueue {
 public:
  PlotQueue(std::vector<std::string> folders, uint64_t totalCapacity, const PlotSettings& settings,
            int64_t noncesPerUnit);

  const std::vector<std::string>& folders() const { return folders_; }
  uint64_t totalCapacity() const { return total_; }
  // The current folder's place, 0 for the first, folders().size() when done.
  size_t position() const { return position_; }
  bool Done() const;

  // The plot of the current folder: the pending one after a stop, else a
  // new one sized now. When the folder fails, the failure is returned and
  // the queue has moved on to the next folder. Call while !Done().
  struct Step {
    std::optional<PlotCommand> plot;  // set: run this plot
    std::optional<QueueFailure> failure;
  };
  Step Begin(const FreeSpaceSource& freeBytes, const std::function<bool(const std::string&)>& isFolder,
             const std::function<int64_t()>& drawStartNonce);

  // The outcome of the plot Begin gave.
  void Written();
  void Failed(poc::PlotFailure kind);

  size_t written() const { return written_; }
  const std::vector<QueueFailure>& failures() const { return failures_; }

 private:
  void MoveOn();

  std::vector<std::string> folders_;
  uint64_t total_;
  PlotSettings settings_;
  int64_t noncesPerUnit_;
  size_t position_ = 0;
  uint64_t remaining_;
  std::optional<int64_t> nextStart_;     // none until the first plot is sized
  std::optional<PlotCommand> current_;  // begun, outcome not yet known
  size_t written_ = 0;
  std::vector<QueueFailure> failures_;
};

// The capacity a folder with freeBytes free takes in a queue: the whole
// units that fit beside the free-space reserve.
uint64_t FittingCapacity(uint64_t freeBytes);

// The folders joined by separator ("; " for EditPath, a line feed for its
// tooltip).
std::string JoinFolders(const std::vector<std::string>& folders, std::string_view separator);

// True when path names an existing directory.
bool FolderExists(const std::string& path);

// "(2/3) ": the place of the current plot, shown before its progress.
std::string QueuePlace(size_t position, size_t count);

}  // namespace kyv::gui
