#include "config/config.h"

#include "kyv/platform/files.h"
#include "kyv/settings/file.h"

namespace kyv::config {

using settings::Key;
using settings::Spec;

void Config::SetDefaults() {
  for (const settings::KeySpec& spec : settings::Keys()) {
    if (spec.hasDefault) StoreValue(spec.key, settings::DefaultValue(spec.key), *this);
  }
}

Status Config::Save() const { return SaveTo(std::string(kConfigFileName)); }

Status Config::SaveTo(const std::string& path) const {
  return kyv::platform::ReplaceFileAtomically(path, ConfigToYaml(*this));
}

settings::Values ToValues(const Config& config) {
  settings::Values values;
  const auto at = [&values](Key key) -> settings::Value& { return values[static_cast<std::size_t>(key)]; };
  at(Key::kPlotDirs).list = config.PlotDirs;
  at(Key::kUrl).text = config.Url;
  at(Key::kGetMiningInfoInterval).number = config.GetMiningInfoInterval;
  at(Key::kSendProxyDetails).flag = config.SendProxyDetails;
  at(Key::kLogfileMaxCount).number = config.LogfileMaxCount;
  at(Key::kLogfileMaxSize).number = config.LogfileMaxSize;
  at(Key::kConsoleLogPattern).text = config.ConsoleLogPattern;
  at(Key::kLogfileLogPattern).text = config.LogfileLogPattern;
  at(Key::kCpuWorkerTaskCount).number = config.CpuWorkerTaskCount;
  at(Key::kLanguage).text = config.Language.Get();
  return values;
}

void StoreValue(Key key, const settings::Value& value, Config& config) {
  switch (key) {
    case Key::kPlotDirs: config.PlotDirs = value.list; break;
    case Key::kUrl: config.Url = value.text; break;
    case Key::kGetMiningInfoInterval: config.GetMiningInfoInterval = value.number; break;
    case Key::kSendProxyDetails: config.SendProxyDetails = value.flag; break;
    case Key::kLogfileMaxCount: config.LogfileMaxCount = value.number; break;
    case Key::kLogfileMaxSize: config.LogfileMaxSize = value.number; break;
    case Key::kConsoleLogPattern: config.ConsoleLogPattern = value.text; break;
    case Key::kLogfileLogPattern: config.LogfileLogPattern = value.text; break;
    case Key::kCpuWorkerTaskCount: config.CpuWorkerTaskCount = value.number; break;
    case Key::kLanguage: config.Language.Set(value.text); break;
    case Key::kCount: break;
  }
}

std::string ConfigToYaml(const Config& config) { return settings::WriteSettings(ToValues(config)); }

Config& CurrentConfig() {
  static Config config;
  return config;
}

}  // namespace kyv::config
