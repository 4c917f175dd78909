#include "gui/main/miner_command.h"

#include "assets/tool_names.h"
#include "config/config.h"
#include "kyv/platform/system.h"
#include "utils/home.h"
#include "utils/invocation.h"
#include "utils/path.h"

namespace kyv::gui {

std::string MinerProgramPath() { return utils::GetHomePath(assets::ToolPath(assets::kMinerFileName)); }

std::string MinerSettingsPath(std::string_view invocationPath,
                              const std::function<bool(const std::string&)>& exists,
                              const std::function<std::string()>& workingDirectory) {
  const std::string beside = utils::JoinPath({utils::DirPart(invocationPath), config::kConfigFileName});
  if (exists(beside)) return beside;
  return utils::JoinPath({workingDirectory(), config::kConfigFileName});
}

std::vector<std::string> MinerArguments() {
  const auto cwd = [] {
    auto dir = platform::CurrentDirectory();
    return dir.ok() ? *dir : std::string();
  };
  return {"-c", MinerSettingsPath(utils::InvocationPath(), utils::PathExists, cwd)};
}

}  // namespace kyv::gui
