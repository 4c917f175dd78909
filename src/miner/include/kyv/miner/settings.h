// The miner's settings, read from the YAML file it shares with the application.
//
// LoadSettings reads the nine keys the miner uses; keys it does not know
// (the application's `language`, anything else) are ignored, and a key that is
// absent or null keeps its default. Values that make no sense for a running
// miner (an interval, size or file count of 0 or less, an empty log pattern)
// also fall back to the default, because the application may write 0 and
// empty values for keys it never filled; a hashing thread count of 0 or less
// means one thread per logical processor (the miner cuts counts that are too
// large: HashingThreadCount, and so too log sizes: LogFileLimitBytes). The
// file must be a regular file of at most 1 MiB: a FIFO, a device, a folder or
// a larger file is refused without waiting or reading it whole. A file that
// cannot be read, is not YAML, is not a mapping or holds a value of the wrong
// type is an error whose message names the file and the key; nothing is
// half-applied in that case.
//
// Thread safety: plain values and a pure function.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kyv/result.h"

namespace kyv::miner {

inline constexpr const char* kDefaultConsolePattern = "{({d(%H:%M:%S)} [{l}]):16.16} {m}{n}";
inline constexpr const char* kDefaultLogfilePattern =
    "{({d(%Y-%m-%d %H:%M:%S)} [{l}]):26.26} {m}{n}";

struct Settings {
  std::vector<std::string> plot_dirs;
  std::string url = "http://localhost:3332";
  int64_t get_mining_info_interval = 1000;  // milliseconds
  bool send_proxy_details = false;
  int64_t logfile_max_count = 10;
  int64_t logfile_max_size = 20;  // MiB
  std::string console_log_pattern = kDefaultConsolePattern;
  std::string logfile_log_pattern = kDefaultLogfilePattern;
  // Hashing threads; 0 means one per logical processor.
  int64_t cpu_worker_task_count = 4;
};

// Parses YAML text; `origin` names the source in error messages.
Result<Settings> ParseSettings(const std::string& yaml, const std::string& origin);
Result<Settings> LoadSettings(const std::string& path);

}  // namespace kyv::miner
