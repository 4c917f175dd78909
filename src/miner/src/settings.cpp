#include "kyv/miner/settings.h"

#include "kyv/settings/file.h"

namespace kyv::miner {
namespace {

using settings::Key;
using settings::KeySpec;
using settings::KeyType;

// The value the miner runs with for a key the file gives as `value`.
settings::Value Effective(const KeySpec& spec, const settings::Value& value, std::vector<std::string>& warnings) {
  settings::Value out = value;
  switch (spec.type) {
    case KeyType::kText:
      if (out.text.empty()) out.text = std::string(spec.defaultText);
      break;
    case KeyType::kInteger:
      if (out.number == 0 && spec.min > 0) {
        out.number = spec.defaultNumber;
      } else if (out.number < spec.min || out.number > spec.max) {
        out.number = out.number < spec.min ? spec.min : spec.max;
        const std::string unit = spec.unit.empty() ? "" : " " + std::string(spec.unit);
        warnings.push_back(std::string(spec.name) + " " + std::to_string(value.number) + " is outside " +
                           std::to_string(spec.min) + " to " + std::to_string(spec.max) + unit + "; using " +
                           std::to_string(out.number) + unit);
      }
      break;
    case KeyType::kTextList:
    case KeyType::kBoolean:
      break;
  }
  return out;
}

void Store(Key key, const settings::Value& value, Settings& s) {
  switch (key) {
    case Key::kPlotDirs: s.plotDirs = value.list; break;
    case Key::kUrl: s.url = value.text; break;
    case Key::kGetMiningInfoInterval: s.getMiningInfoInterval = value.number; break;
    case Key::kSendProxyDetails: s.sendProxyDetails = value.flag; break;
    case Key::kLogfileMaxCount: s.logfileMaxCount = value.number; break;
    case Key::kLogfileMaxSize: s.logfileMaxSize = value.number; break;
    case Key::kConsoleLogPattern: s.consoleLogPattern = value.text; break;
    case Key::kLogfileLogPattern: s.logfileLogPattern = value.text; break;
    case Key::kCpuWorkerTaskCount: s.cpuWorkerTaskCount = value.number; break;
    case Key::kLanguage:
    case Key::kCount: break;
  }
}

}  // namespace

Settings::Settings() {
  for (const KeySpec& spec : settings::Keys()) Store(spec.key, settings::DefaultValue(spec.key), *this);
}

std::string DefaultConsolePattern() { return std::string(settings::Spec(Key::kConsoleLogPattern).defaultText); }
std::string DefaultLogfilePattern() { return std::string(settings::Spec(Key::kLogfileLogPattern).defaultText); }

Result<Settings> ParseSettings(const std::string& yaml, const std::string& origin) {
  const settings::Document document = settings::ReadSettings(yaml);
  switch (document.shape) {
    case settings::Document::Shape::kSyntaxError:
      return Fail("settings file " + origin + " is not valid YAML: " + document.problem);
    case settings::Document::Shape::kNotMapping:
      return Fail("settings file " + origin + ": " + document.problem);
    case settings::Document::Shape::kEmpty:
    case settings::Document::Shape::kMapping:
      break;
  }
  if (!document.typeErrors.empty()) return Fail("settings file " + origin + ": " + document.TypeErrorText());
  Settings s;
  for (const KeySpec& spec : settings::Keys()) {
    if (const auto& value = document[spec.key]) Store(spec.key, Effective(spec, *value, s.warnings), s);
  }
  return s;
}

Result<Settings> LoadSettings(const std::string& path) {
  auto text = settings::ReadSettingsFile(path);
  if (!text) return Fail("cannot read settings file " + text.message(), text.error().code);
  return ParseSettings(*text, path);
}

}  // namespace kyv::miner
