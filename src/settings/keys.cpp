// The table of config.yaml's keys: the one place that spells a key's name,
// default and range.
#include "kyv/settings/keys.h"

#include <limits>

namespace kyv::settings {
namespace {

constexpr std::int64_t kNoMax = std::numeric_limits<std::int64_t>::max();

constexpr KeySpec List(Key key, std::string_view name) {
  return {key, name, KeyType::kTextList, false, {}, 0, false, 0, 0, {}};
}
constexpr KeySpec Text(Key key, std::string_view name, bool hasDefault, std::string_view fallback) {
  return {key, name, KeyType::kText, hasDefault, fallback, 0, false, 0, 0, {}};
}
constexpr KeySpec Integer(Key key, std::string_view name, std::int64_t fallback, std::int64_t min, std::int64_t max,
                          std::string_view unit) {
  return {key, name, KeyType::kInteger, true, {}, fallback, false, min, max, unit};
}
constexpr KeySpec Boolean(Key key, std::string_view name, bool fallback) {
  return {key, name, KeyType::kBoolean, true, {}, 0, fallback, 0, 0, {}};
}

// get_mining_info_interval: at least a tenth of a second, so that a pool is
// never asked more than ten times a second, and at most an hour, beyond which
// a miner would sleep through many blocks. A log file count above 1000 would
// only fill the folder; the log size's own limit depends on the bytes a size
// of 64 bits holds (the miner's LogFileLimitBytes), and the hashing thread
// count's on the processors, so their table ranges only exclude negatives.
constexpr std::array<KeySpec, kKeyCount> kKeys = {{
    List(Key::kPlotDirs, "plot_dirs"),
    Text(Key::kUrl, "url", true, "http://localhost:3332"),
    Integer(Key::kGetMiningInfoInterval, "get_mining_info_interval", 1000, 100, 3600000, "ms"),
    Boolean(Key::kSendProxyDetails, "send_proxy_details", true),
    Integer(Key::kLogfileMaxCount, "logfile_max_count", 10, 1, 1000, ""),
    Integer(Key::kLogfileMaxSize, "logfile_max_size", 20, 1, kNoMax, "MiB"),
    Text(Key::kConsoleLogPattern, "console_log_pattern", true, "{({d(%H:%M:%S)} [{l}]):16.16} {m}{n}"),
    Text(Key::kLogfileLogPattern, "logfile_log_pattern", true, "{({d(%Y-%m-%d %H:%M:%S)} [{l}]):26.26} {m}{n}"),
    Integer(Key::kCpuWorkerTaskCount, "cpu_worker_task_count", 4, 0, kNoMax, ""),
    Text(Key::kLanguage, "language", false, ""),
}};

constexpr bool TableInKeyOrder() {
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    if (static_cast<std::size_t>(kKeys[i].key) != i) return false;
  }
  return true;
}
static_assert(TableInKeyOrder(), "the key table is indexed by Key");

}  // namespace

const std::array<KeySpec, kKeyCount>& Keys() { return kKeys; }

const KeySpec& Spec(Key key) { return kKeys[static_cast<std::size_t>(key)]; }

std::optional<Key> FindKey(std::string_view name) {
  for (const KeySpec& spec : kKeys) {
    if (spec.name == name) return spec.key;
  }
  return std::nullopt;
}

}  // namespace kyv::settings
