// The text the plot window shows when its plotter failed.
//
// The plotter tells the kind of its failure by its exit status
// (kyv/poc/plot_failure.h); the window knows the folder and the plot's file
// names itself. PlotFailureText gives the kind's sentence in the current
// language with the path it is about (the folder, or the plot's file for
// the kinds about the file; the plotter's own line for a bad argument and
// for failures of no kind), broken into lines that fit the window's
// information label: at most kInfoLines lines of kInfoColumns columns each,
// where a wide (East Asian) character takes two columns. The sentence
// comes first and the path follows it; a path too long for the room left
// is shortened in the middle ("…"), keeping its beginning and, whole where
// it fits, its last part (the file's or the folder's own name), so that
// what failed and where both stay visible.
//
// Pure apart from reading the current language; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kyv/poc/plot_failure.h"
#include "kyv/poc/plot_file.h"

namespace kyv::gui {

inline constexpr int kInfoColumns = 52;
inline constexpr int kInfoLines = 2;

struct PlotFailureFacts {
  poc::PlotFailure kind = poc::PlotFailure::kOther;
  int exitStatus = 1;
  std::string folder;       // the plot folder, as given to the plotter
  poc::PlotFileName plot;   // the plot the plotter was to write
  std::string plotterLine;  // the plotter's last line on standard error
};

std::string PlotFailureText(const PlotFailureFacts& facts);

// The end of a queue with failed folders: how many plots were written and
// which folders failed (in order, joined by "; "), within the same lines.
std::string QueueEndText(size_t written, const std::vector<std::string>& failedFolders);

// The columns a text takes (a wide character two, every other one).
int TextColumns(std::string_view text);
// text when it takes at most `columns`, else its beginning, "…" and its end
// within `columns`, whole characters only: the end keeps the part after the
// last "/" or "\\" whole when a few columns are left for the beginning, and
// otherwise two thirds of the room.
std::string ShortenMiddle(std::string_view text, int columns);

}  // namespace kyv::gui
