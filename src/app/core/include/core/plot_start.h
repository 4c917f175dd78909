// What a click on the plot window's start button decides before the plotter
// runs, for one folder, without a window.
//
// DecidePlotStart looks for the unfinished plot of the typed account ID and
// capacity in the folder (plot_resume.h), makes the six checks of
// plot_checks.h with that plot's bytes counted as free, and builds the
// plotter's command: the unfinished plot's start nonce when there is one,
// else a fresh draw; the nonce count is the capacity times the nonces per
// unit of capacity (4096, less in tests). A failed check gives its message
// key as the failure's message, as CheckPlotInputs does.
//
// CapacityForFreeBytes is what the picker proposes for a folder: its free
// bytes in whole GiB, rounded down.
//
// Pure apart from the sources it is given and the folder listing of
// FindUnfinishedPlot; any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/plot_checks.h"
#include "core/plot_command.h"
#include "core/plot_resume.h"
#include "kyv/result.h"

namespace kyv::gui {

struct PlotStart {
  PlotSettings settings;
  PlotCommand command;
  bool resumes = false;  // the command finishes an unfinished plot
};

Result<PlotStart> DecidePlotStart(const PlotInputs& inputs, const FreeSpaceSource& freeBytes, int64_t noncesPerUnit,
                                  const std::function<int64_t()>& drawStartNonce);

// The unfinished plot of this account ID and capacity (as typed) in dir,
// when both texts are numbers the checks accept.
std::optional<UnfinishedPlot> UnfinishedPlotFor(const std::string& dir, const std::string& accountId,
                                                const std::string& capacity, int64_t noncesPerUnit);

constexpr uint64_t CapacityForFreeBytes(uint64_t freeBytes) { return freeBytes >> kCapacityShift; }

}  // namespace kyv::gui
