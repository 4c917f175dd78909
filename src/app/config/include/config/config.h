// Config: the application's settings, kept in memory and in config.yaml.
//
// `CurrentConfig()` is the one process-wide record. Start-up fills it before
// any other thread exists; afterwards only UI-thread handlers change it, and
// only they call Save. `Language` is the one field other threads read (through
// the translation lookup): write it only with `Language.Set`, on the UI thread
// or before other threads exist; readers see the old or the new code whole.
//
// Save writes the record as YAML (texts as valid UTF-8, each invalid byte
// becoming U+FFFD) into a temporary file beside the target and renames it
// over the target, so an interrupted save leaves the old file. Its Status is
// informative only: callers go on with the record in memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/shared_text.h"
#include "kyv/result.h"

namespace kyv::config {

inline constexpr std::string_view kConfigFileName = "config.yaml";
inline constexpr std::string_view kDefaultUrl = "http://localhost:3332";
inline constexpr std::int64_t kDefaultGetMiningInfoInterval = 1000;
inline constexpr bool kDefaultSendProxyDetails = true;
inline constexpr std::int64_t kDefaultLogfileMaxCount = 10;
inline constexpr std::int64_t kDefaultLogfileMaxSize = 20;
inline constexpr std::string_view kDefaultConsoleLogPattern = "{({d(%H:%M:%S)} [{l}]):16.16} {m}{n}";
inline constexpr std::string_view kDefaultLogfileLogPattern =
    "{({d(%Y-%m-%d %H:%M:%S)} [{l}]):26.26} {m}{n}";
inline constexpr std::int64_t kDefaultCpuWorkerTaskCount = 4;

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

// The process-wide settings record, empty until start-up loads it.
Config& CurrentConfig();

}  // namespace kyv::config
