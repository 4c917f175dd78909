// Unfinished plots a new plot job can finish instead of starting another.
//
// A stopped or crashed job leaves {id}_{sn}_{n}.plotting of the full size in
// its directory, with the plotter's resume record beside it. When a new job
// of the same account ID and nonce count starts in that directory,
// FindUnfinishedPlot gives the one written last (by modification time) that
// no running job of this process writes, so the job passes its start nonce
// to the plotter, which continues where the record says. Names that the
// plotter would not write itself (leading zeros, a start nonce beyond
// 2^63 - 1) and plots whose finished file exists are skipped.
//
// ClaimPlot marks the .plotting file a job writes as in use until the last
// copy of the returned claim is dropped (the job keeps it until its plotter
// has exited); a claimed file is never offered for resuming, whichever plot
// window asks. Claims are counted, so two claims of one file (which the
// plotter itself refuses) release it only when both are gone.
//
// Find and Claim run on the UI thread; a claim may be dropped on any thread.
// File-system failures count as "no unfinished plot": the job then starts a
// new plot, as without this feature.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kyv::gui {

struct UnfinishedPlot {
  int64_t startNonce = 0;
  uint64_t heldBytes = 0;  // its size, at most the size of the whole plot
};

std::optional<UnfinishedPlot> FindUnfinishedPlot(const std::string& dir, uint64_t accountId, int64_t nonceNum);

using PlotClaim = std::shared_ptr<const void>;
PlotClaim ClaimPlot(const std::string& dir, uint64_t accountId, int64_t startNonce, int64_t nonceNum);

}  // namespace kyv::gui
