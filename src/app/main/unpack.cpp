#include "main/unpack.h"

#include "assets/assets.h"
#include "assets/tool_names.h"
#include "kyv/platform/files.h"
#include "kyv/platform/held_file.h"
#include "utils/home.h"
#include "utils/path.h"

namespace kyv::app {

void unpack() {
  const std::string folder = utils::GetHomePath(std::string(assets::kToolsFolderName));
  (void)platform::CreateDirectory(folder, kToolsFolderMode);  // usually exists already
  for (std::string_view name : {assets::kMinerFileName, assets::kGpuPlotterFileName, assets::kPlotterFileName}) {
    saveFile(folder, std::string(name));
  }
}

void saveFile(const std::string& folder, const std::string& name) {
  const auto bytes = assets::Asset(name);
  if (!bytes.ok()) return;
  // Held until the application ends, so that nothing replaces the tool
  // between this write and any later start of it.
  (void)platform::WriteAndHoldFile(utils::JoinPath({folder, name}), *bytes, kToolFileMode);
}

}  // namespace kyv::app
