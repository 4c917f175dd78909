// Command line of the plotter: -id -sn -n -t -path -mem, and -h.
//
// ParsePlotArgs() turns the arguments (without the program name) into
// PlotOptions, or an error whose message is the one line to show. -mem is
// MiB, or GiB / TiB with the suffix G / T. Shared by kyv-plot and the GPU
// plotter, which may accept further options of its own before calling it.
// Pure functions; no failure beyond the returned error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kyv/result.h"

namespace kyv::plotter {

struct PlotOptions {
  uint64_t account = 0;
  uint64_t start = 0;
  uint64_t nonces = 0;
  int threads = 1;
  std::string path;
  uint64_t memBytes = 1ull << 30;  // 1 GiB unless -mem says otherwise
  bool help = false;                // -h: print PlotUsage() and do nothing else
};

Result<PlotOptions> ParsePlotArgs(const std::vector<std::string_view>& args);
// Limits that depend on the machine: at most 4 hashing threads per logical
// processor (`processors`, at least 1 counted).
Status CheckPlotLimits(const PlotOptions& options, unsigned processors);
// "-mem" value to bytes: "512" (MiB), "8G", "1T".
Result<uint64_t> ParseMemory(std::string_view text);
std::string PlotUsage(std::string_view program);

}  // namespace kyv::plotter
