// The keys of config.yaml, the settings file that the application and the
// miner share: one table holding each key's name, type, default and range,
// in the order the file lists them.
//
// The defaults are the values start-up writes when no settings can be
// loaded. A whole-number key's range is what the miner runs with: the miner
// cuts a value outside it to the nearer bound, with a warning. The text and
// boolean keys have no range. The application stores every value as read.
//
// Constant data and pure functions; any thread. Nothing fails.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kyv::settings {

enum class KeyType { kTextList, kText, kInteger, kBoolean };

// Each key of the file, in file order; kCount is the number of keys.
enum class Key : std::size_t {
  kPlotDirs,
  kUrl,
  kGetMiningInfoInterval,
  kSendProxyDetails,
  kLogfileMaxCount,
  kLogfileMaxSize,
  kConsoleLogPattern,
  kLogfileLogPattern,
  kCpuWorkerTaskCount,
  kLanguage,
  kCount,
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::kCount);

struct KeySpec {
  Key key;
  std::string_view name;  // as written in the file
  KeyType type;
  // The default of a text, whole-number or boolean key; a key that has none
  // (the list of folders, the language) is left as loaded after a failed load.
  bool hasDefault;
  std::string_view defaultText;
  std::int64_t defaultNumber;
  bool defaultFlag;
  // The range of a whole-number key, both ends included, and its unit as the
  // miner's warnings name it ("ms", "MiB", "" for a count).
  std::int64_t min;
  std::int64_t max;
  std::string_view unit;
};

// The table, indexed by Key.
const std::array<KeySpec, kKeyCount>& Keys();
const KeySpec& Spec(Key key);
inline std::string_view KeyName(Key key) { return Spec(key).name; }
// The key named `name`, if the file knows it.
std::optional<Key> FindKey(std::string_view name);

// The settings file's name, in the working folder.
inline constexpr std::string_view kFileName = "config.yaml";

}  // namespace kyv::settings
