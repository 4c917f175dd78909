// Config: the application's settings, kept in memory and in config.yaml.
//
// `CurrentConfig()` is the one process-wide record. Start-up fills it before
// any other thread exists; afterwards only UI-thread handlers change it, and
// only they call Save. `Language` is the one field other threads read (through
// the translation lookup): write it only with `Language.Set`, on the UI thread
// or before other threads exist; readers see the old or the new code whole.
//
// Save writes the record as YAML with the settings writer (kyv/settings/file.h:
// texts as valid UTF-8, each invalid byte becoming U+FFFD) into a temporary
// file beside the target and renames it over the target, so an interrupted
// save leaves the old file. Its Status is
// informative only: callers go on with the record in memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/shared_text.h"
#include "kyv/settings/file.h"
#include "kyv/result.h"

namespace kyv::config {

// The settings file's name; the key table (kyv/settings/keys.h) holds its
// keys with their defaults.
inline constexpr std::string_view kConfigFileName = kyv::settings::kFileName;

struct Config {
  std::vector<std::string> PlotDirs;
  std::string Url;
  std::int64_t GetMiningInfoInterval = 0;
  bool SendProxyDetails = false;
  std::int64_t LogfileMaxCount = 0;
  std::int64_t LogfileMaxSize = 0;
  std::string ConsoleLogPattern;
  std::string LogfileLogPattern;
  std::int64_t CpuWorkerTaskCount = 0;
  SharedText Language;

  // Sets the eight fields that have a default; PlotDirs and Language stay.
  void SetDefaults();

  // Writes the record to "config.yaml" in the working directory.
  Status Save() const;
  // Writes the record to `path`; Save uses it with the bare file name.
  Status SaveTo(const std::string& path) const;
};

// The YAML text that Save writes: ten keys in field order, newline-terminated.
std::string ConfigToYaml(const Config& config);

// The record's fields by key, as the settings writer takes them, and back.
kyv::settings::Values ToValues(const Config& config);
void StoreValue(kyv::settings::Key key, const kyv::settings::Value& value, Config& config);

// The process-wide settings record, empty until start-up loads it.
Config& CurrentConfig();

}  // namespace kyv::config
