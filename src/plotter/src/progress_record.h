// The small record beside a file being plotted: which plot it belongs to and
// how many of its nonces (from the start) are written and flushed.
// One text line: "kyv-plot-progress 1 {account} {start} {nonces} {done}".
// Pure functions; a record that does not parse or does not match is ignored
// by the caller (the plot then starts over).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kyv/poc/plot_file.h"

namespace kyv::plotter {

std::string FormatProgressRecord(const poc::PlotFileName& plot, uint64_t done);
// The done count, when `text` is a valid record for `plot` with done <= nonces.
std::optional<uint64_t> ParseProgressRecord(std::string_view text, const poc::PlotFileName& plot);

}  // namespace kyv::plotter
