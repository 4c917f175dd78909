// Text form of the progress record.
#include "progress_record.h"

#include <charconv>

namespace kyv::plotter {
namespace {

// Writes and reads the one-line record that lets a later run resume a plot. ParseProgressRecord
// accepts just the layout that FormatProgressRecord produces, and yields a count only when
// account, start and nonces match the plot at hand.
constexpr std::string_view kTag = "kyv-plot-progress 1 ";

bool TakeNumber(std::string_view& text, uint64_t& value) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr == text.data()) return false;
  text.remove_prefix(static_cast<size_t>(ptr - text.data()));
  return true;
}

}  // namespace

std::string FormatProgressRecord(const poc::PlotFileName& plot, uint64_t done) {
  return std::string(kTag) + std::to_string(plot.account) + " " + std::to_string(plot.start) + " " +
         std::to_string(plot.nonces) + " " + std::to_string(done) + "\n";
}

std::optional<uint64_t> ParseProgressRecord(std::string_view text, const poc::PlotFileName& plot) {
  if (text.substr(0, kTag.size()) != kTag) return std::nullopt;
  text.remove_prefix(kTag.size());
  uint64_t values[4];
  for (int i = 0; i < 4; ++i) {
    if (!TakeNumber(text, values[i])) return std::nullopt;
    // The newline after the last number proves the line complete: a record cut from "1024\n" to
    // "10" is refused instead of resuming at 10.
    const char want = i < 3 ? ' ' : '\n';
    if (text.empty() || text.front() != want) return std::nullopt;
    text.remove_prefix(1);
  }
  if (!text.empty()) return std::nullopt;
  // A done count equal to `nonces` is valid: everything is written, and only the final check and
  // rename remain.
  if (values[0] != plot.account || values[1] != plot.start || values[2] != plot.nonces ||
      values[3] > plot.nonces)
    return std::nullopt;
  return values[3];
}

}  // namespace kyv::plotter
