// The two reader tasks of a plot job.
#include <vector>

#include "gui/plot/plot_job.h"
#include "gui/plot/plot_output.h"
#include "kyv/platform/console.h"

namespace kyv::gui {

namespace {

constexpr size_t kReadBuffer = 4096;

// Reads source until the end of the stream, a failed read or the stop
// signal, and splits what it reads: every chunk goes to `chunk` first, then
// each completed piece, in order, to `piece`. An unfinished piece is dropped
// at the end of the stream and handed on, as ended by a carriage return,
// after a failed read. A failed read is not retried: it comes from the run's
// interrupt (the stop signal is already set) or from a broken pipe.
template <typename Chunk, typename Piece>
void ReadPieces(platform::ReadEnd& source, const StopSignal& stop, OutputSplitter& splitter, Chunk chunk,
                Piece piece) {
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
      chunk(std::string_view(buffer, *got));
      splitter.Feed(std::string_view(buffer, *got), pieces);
    }
    for (const OutputPiece& each : pieces) piece(each);
    if (failed) break;
  }
}

}  // namespace

// Standard output, split at both delimiters. A piece ended by a carriage
// return is cleaned, shown and copied from the UI thread; one ended by a line
// feed is reduced to its last part, shown, and then copied from this task.
void PlotJob::ReadOutput(platform::ReadEnd& source, const StopSignal& stop) {
  OutputSplitter splitter("\r\n");
  ReadPieces(
      source, stop, splitter, [](std::string_view) {},
      [this](const OutputPiece& piece) {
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
      });
}

// Standard error, split at carriage returns, shown as read; nothing is
// copied. Its last line is kept for the end of the job.
void PlotJob::ReadErrors(platform::ReadEnd& source, const StopSignal& stop) {
  OutputSplitter splitter("\r");
  ErrorTail tail;
  ReadPieces(
      source, stop, splitter, [&tail](std::string_view bytes) { tail.Feed(bytes); },
      [this](const OutputPiece& piece) { HandOn(piece.text); });
  std::lock_guard<std::mutex> lock(mutex_);
  lastErrorLine_ = tail.LastLine();
}

}  // namespace kyv::gui
