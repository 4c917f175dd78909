// The miner's settings, read from the YAML file it shares with the
// application, with the settings library's reader (kyv/settings/file.h: the
// byte order mark, the ANSI code page on Windows, the value types).
//
// LoadSettings takes the nine keys the miner uses; keys it does not know
// (the application's `language`, anything else) are ignored, and a key that
// is absent keeps its default from the key table (kyv/settings/keys.h). A null
// value is the key's empty value, as for the application (0, an empty text,
// false); the empty values that the application writes for keys it never
// filled give the default, except where 0 is a value of the key's own (a
// hashing thread count of 0: one per logical processor) and for the boolean,
// whose false is taken as written.
// A whole number outside its key's range is cut to the nearer bound, with one
// warning in `warnings` (the miner further cuts counts that depend on the
// machine: HashingThreadCount, LogFileLimitBytes). The file must be a regular
// file of at most 1 MiB: a FIFO, a device, a folder or a larger file is
// refused without waiting or reading it whole. A file that cannot be read, is
// not YAML, is not a mapping or holds a value of the wrong type is an error
// whose message names the file (and the key and line); nothing is applied in
// that case.
//
// Thread safety: plain values and a pure function.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kyv/result.h"

namespace kyv::miner {

struct Settings {
  Settings();

  std::vector<std::string> plotDirs;
  std::string url;
  int64_t getMiningInfoInterval = 0;  // milliseconds
  bool sendProxyDetails = false;
  int64_t logfileMaxCount = 0;
  int64_t logfileMaxSize = 0;  // MiB
  std::string consoleLogPattern;
  std::string logfileLogPattern;
  // Hashing threads; 0 means one per logical processor.
  int64_t cpuWorkerTaskCount = 0;
  // One line per value that was cut to its range.
  std::vector<std::string> warnings;
};

// The default console and log file patterns, for a pattern that does not compile.
std::string DefaultConsolePattern();
std::string DefaultLogfilePattern();

// Parses YAML text; `origin` names the source in error messages.
Result<Settings> ParseSettings(const std::string& yaml, const std::string& origin);
Result<Settings> LoadSettings(const std::string& path);

}  // namespace kyv::miner
