// The two reader tasks of a plot job.
#include "gui/plot/plot_job.h"

#include <vector>

#include "gui/plot/plot_output.h"
#include "kyv/platform/console.h"

namespace kyv::gui {

namespace {

constexpr size_t kReadBuffer = 4096;

}  // namespace

// Standard output, split at both delimiters. A piece ended by a carriage
// return is cleaned, shown and copied from the UI thread; one ended by a line
// feed is reduced to its last part, shown, and then copied from this task.
void PlotJob::ReadOutput(platform::ReadEnd& source, const StopSignal& stop) {
  OutputSplitter splitter("\r\n");
  std::vector<OutputPiece> pieces;
  char buffer[kReadBuffer];
  while (!stop.IsSet()) {
    pieces.clear();
    auto got = source.Read(buffer, sizeof buffer);
    const bool failed = !got.ok();
    if (!failed && *got == 0) break;  // end of stream: an unfinished piece is dropped
    if (failed) {
      std::string rest = splitter.TakePending();
      if (!rest.empty()) pieces.push_back(OutputPiece{'\r', std::move(rest)});
    } else {
      splitter.Feed(std::string_view(buffer, *got), pieces);
    }
    for (const OutputPiece& piece : pieces) {
      if (piece.delimiter == '\r') {
        const std::string cleaned = CleanCarriageReturnPiece(piece.text);
        callbacks_.runOnUi([&] {
          callbacks_.updateInfo(cleaned);
          platform::WriteStandardOutput(cleaned + "\n");
        });
      } else {
        const std::string part = LastLinePart(piece.text);
        HandOn(part);
        platform::WriteStandardOutput(part + "\n");
      }
    }
    // A failed read is not retried: it comes from the waiter's interrupt
    // (the stop flag is already set) or from a broken pipe.
    if (failed) break;
  }
}

// Standard error, split at carriage returns, shown as read; nothing is
// copied. Its last line is kept for the end of the job.
void PlotJob::ReadErrors(platform::ReadEnd& source, const StopSignal& stop) {
  OutputSplitter splitter("\r");
  ErrorTail tail;
  std::vector<OutputPiece> pieces;
  char buffer[kReadBuffer];
  while (!stop.IsSet()) {
    pieces.clear();
    auto got = source.Read(buffer, sizeof buffer);
    const bool failed = !got.ok();
    if (!failed && *got == 0) break;
    if (failed) {
      std::string rest = splitter.TakePending();
      if (!rest.empty()) pieces.push_back(OutputPiece{'\r', std::move(rest)});
    } else {
      tail.Feed(std::string_view(buffer, *got));
      splitter.Feed(std::string_view(buffer, *got), pieces);
    }
    for (const OutputPiece& piece : pieces) HandOn(piece.text);
    if (failed) break;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lastErrorLine_ = tail.LastLine();
  }
}

}  // namespace kyv::gui
