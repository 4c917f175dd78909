#include "gui/main/miner_output.h"

#include <algorithm>

#include "core/text.h"
#include "kyv/platform/console.h"
#include "kyv/platform/delimited_reader.h"
#include "language/language.h"

namespace kyv::gui {

namespace {

std::string WithoutLineEnds(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
  return text;
}

bool Has(std::string_view line, std::string_view marker) { return line.find(marker) != std::string_view::npos; }

void Echo(const std::string& line) { platform::WriteStandardOutput(line + "\n"); }

// One reader loop; `handle` decides what a line does.
template <typename Handle>
void ReadLines(std::shared_ptr<platform::ReadEnd> source, const StopSignal& stop, Handle handle) {
  platform::DelimitedReader reader(std::move(source));
  // The stop signal is looked at only between reads, so a read that blocks must return before the
  // loop can end.
  while (!stop.IsSet()) {
    platform::ReadPiece piece = reader.ReadUntil('\n');
    if (piece.kind == platform::ReadPiece::Kind::EndOfStream) return;
    // A piece, or the text read before a failure, is handled as a line.
    if (piece.data.empty()) continue;
    handle(piece.data);
  }
}

}  // namespace

bool HandleMinerLine(std::string_view line, MinerStatusSink& sink) {
  if (Has(line, "path=")) {
    const std::string directory = SubleString(line, "path=", ",");
    if (directory.empty()) return false;
    sink.storeCapacity(directory, WithoutLineEnds(SubleString(line, "size=", "\n")));
    sink.refreshList(directory);
  }
  if (Has(line, "height=")) {
    sink.updateTask(SubleString(line, "height=", ","));
    sink.updateScanInfo(language::Translate("扫盘中"));
  }
  if (Has(line, "finished:")) {
    const std::string time = WithoutLineEnds(SubleString(line, "roundtime=", ","));
    sink.updateScanInfo(language::Translate("扫盘消耗") + time);
  }
  if (Has(line, "total capacity=")) {
    sink.updateCapacity(WithoutLineEnds(SubleString(line, "total capacity=", "\n")));
  }
  return true;
}

void RunOutputReader(std::shared_ptr<platform::ReadEnd> source, const StopSignal& stop, MinerStatusSink& sink) {
  ReadLines(std::move(source), stop, [&sink](const std::string& line) {
    if (HandleMinerLine(line, sink)) Echo(line);
  });
}

void RunErrorReader(std::shared_ptr<platform::ReadEnd> source, const StopSignal& stop) {
  ReadLines(std::move(source), stop, [](const std::string& line) { Echo(line); });
}

}  // namespace kyv::gui
