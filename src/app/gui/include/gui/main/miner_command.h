// The miner's command line: its program path and its settings path.
//
// MinerSettingsPath finds the settings file the miner is to read: config.yaml
// beside the application's invocation path (only "/" separates there) when
// that file exists, else config.yaml in the working directory. The existence
// test and the working directory are passed in so the rule can be checked on
// any platform; MinerArguments uses the real ones. No state; any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kyv::gui {

// GetHomePath("miner/scavenger.exe"): "" when there is no home folder.
std::string MinerProgramPath();

std::string MinerSettingsPath(std::string_view invocationPath,
                              const std::function<bool(const std::string&)>& exists,
                              const std::function<std::string()>& workingDirectory);

// "-c" and the settings path for this process.
std::vector<std::string> MinerArguments();

}  // namespace kyv::gui
