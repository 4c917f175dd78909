// The six checks a plot job's inputs must pass before the plotter starts.
//
// In this order: a directory with free space (free bytes not 0), a capacity,
// room for the plot beside the 128 MiB reserve, a cache size, an account ID
// and a thread count. The first that fails gives its message key (the
// untranslated Chinese text) as the failure's message; the caller shows it
// translated. Texts are converted as the edits' texts always are: a text that
// is not a plain decimal number counts as 0, so blanks, signs and points fail
// the unsigned inputs; the thread count may be negative.
//
// The space check counts `reusableBytes` (what an unfinished plot that the
// job will finish already holds) as free beside the volume's free bytes.
//
// The free-space source is asked once per check that needs it, so twice.
// Pure apart from that source; any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "kyv/result.h"

namespace kyv::gui {

struct PlotInputs {
  std::string filePath;
  std::string capacity;   // EditCapacity
  std::string cacheSize;  // Edit1
  std::string accountId;  // EditId
  std::string threads;    // Edit2
  uint64_t reusableBytes = 0;
};

struct PlotSettings {
  uint64_t capacity = 0;
  uint64_t cacheSize = 0;
  uint64_t accountId = 0;
  int64_t threads = 0;
};

using FreeSpaceSource = std::function<uint64_t(const std::string& path)>;

Result<PlotSettings> CheckPlotInputs(const PlotInputs& inputs, const FreeSpaceSource& freeBytes);

}  // namespace kyv::gui
