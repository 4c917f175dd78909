/*
 * Maps each registered name to the function that yields its bytes, so a lookup runs only the
 * accessor it finds and a listing runs none.
 */
#include <algorithm>
#include <map>

#include "assets/assets.h"
#include "assets/tool_names.h"

namespace kyv::assets {

namespace {

using Accessor = Result<std::string> (*)();

const std::map<std::string, Accessor, std::less<>>& Registry() {
  // Built once, on the first call, and only read afterwards; the language guards that first
  // construction, so concurrent callers need no lock.
  static const std::map<std::string, Accessor, std::less<>> registry = {
      {std::string(kPlotterFileName), &xplotter_exe},
      {"devices.txt", &devices_txt},
      {std::string(kGpuPlotterFileName), &gpuplotgenerator_exe},
      {"kernel/nonce.cl", &kernel_nonce_cl},
      {"kernel/shabal.cl", &kernel_shabal_cl},
      {"kernel/util.cl", &kernel_util_cl},
      {std::string(kMinerFileName), &scavenger_exe},
  };
  return registry;
}

}  // namespace

Result<std::string> Asset(std::string_view name) {
  std::string key(name);
  std::replace(key.begin(), key.end(), '\\', '/');
  const auto& registry = Registry();
  const auto it = registry.find(key);
  // The message gives the name as the caller passed it, before the backslashes were replaced.
  if (it == registry.end()) return Fail("Asset " + std::string(name) + " not found");
  return it->second();
}

std::vector<std::string> AssetNames() {
  std::vector<std::string> names;
  for (const auto& entry : Registry()) names.push_back(entry.first);
  return names;
}

}  // namespace kyv::assets
