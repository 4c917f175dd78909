/*
 * Fills a settings record with its defaults, saves it as YAML by an atomic file replacement and
 * holds the process-wide instance.
 */
#include "config/config.h"

#include "kyv/platform/files.h"

namespace kyv::config {

// Overwrites whatever the fields hold, so values loaded from a file survive only when this runs
// before the load.
void Config::SetDefaults() {
  Url = std::string(kDefaultUrl);
  GetMiningInfoInterval = kDefaultGetMiningInfoInterval;
  SendProxyDetails = kDefaultSendProxyDetails;
  LogfileMaxCount = kDefaultLogfileMaxCount;
  LogfileMaxSize = kDefaultLogfileMaxSize;
  ConsoleLogPattern = std::string(kDefaultConsoleLogPattern);
  LogfileLogPattern = std::string(kDefaultLogfileLogPattern);
  CpuWorkerTaskCount = kDefaultCpuWorkerTaskCount;
}

Status Config::Save() const { return SaveTo(std::string(kConfigFileName)); }

Status Config::SaveTo(const std::string& path) const {
  return kyv::platform::ReplaceFileAtomically(path, ConfigToYaml(*this));
}

Config& CurrentConfig() {
  static Config config;
  return config;
}

}  // namespace kyv::config
