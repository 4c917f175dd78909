// The file names of the carried tools and of the folder they are written to.
//
// The tool store registers the three programs under these names, start-up
// writes them under the same names into the tools folder ("miner" under the
// home folder), and the windows run them from there: `ToolPath` gives the
// tool's path relative to the home folder, for GetHomePath. Plain constants;
// any thread; nothing here fails.
#pragma once

#include <string>
#include <string_view>

namespace kyv::assets {

inline constexpr std::string_view kToolsFolderName = "miner";
inline constexpr std::string_view kMinerFileName = "scavenger.exe";
inline constexpr std::string_view kPlotterFileName = "XPlotter.exe";
inline constexpr std::string_view kGpuPlotterFileName = "gpuPlotGenerator.exe";

// "miner/<name>".
inline std::string ToolPath(std::string_view name) {
  return std::string(kToolsFolderName) + "/" + std::string(name);
}

}  // namespace kyv::assets
