/*
 * Turns YAML text into a Settings value. LoadSettings reads the file under a size limit and hands
 * the text to ParseSettings, which starts from a default-constructed Settings, lets ReadAll
 * overwrite the fields whose keys are present, and finally has ApplyFallbacks replace unusable
 * values. Errors of syntax, shape or type come back as a failed Result naming the file, while an
 * unknown key is skipped silently.
 */
#include "kyv/miner/settings.h"

#include <yaml-cpp/yaml.h>

#include "kyv/platform/files.h"

namespace kyv::miner {
namespace {

// Reads node into out when it holds a value; leaves out alone when null.
template <typename T>
Status ReadScalar(const YAML::Node& node, const char* key, T& out) {
  // A key without a value (`url:`) counts as absent, so the default stays, or the value of an
  // earlier duplicate.
  if (node.IsNull()) return Ok();
  if (!node.IsScalar()) return Fail(std::string("`") + key + "` must be a single value");
  try {
    // The conversion throws before the assignment, so a bad value leaves out as it was.
    out = node.as<T>();
  } catch (const YAML::Exception&) {
    return Fail(std::string("`") + key + "` has the wrong type: \"" + node.Scalar() + "\"");
  }
  return Ok();
}

Status ReadDirs(const YAML::Node& node, std::vector<std::string>& out) {
  if (node.IsNull()) return Ok();
  if (!node.IsSequence()) return Fail("`plot_dirs` must be a list of directories");
  // Collected apart, so a bad item leaves out unchanged. An empty list is a value too and replaces
  // what out held.
  std::vector<std::string> dirs;
  for (const auto& item : node) {
    if (item.IsNull()) continue;
    if (!item.IsScalar()) return Fail("`plot_dirs` must be a list of directories");
    dirs.push_back(item.Scalar());
  }
  out = std::move(dirs);
  return Ok();
}

Status ReadAll(const YAML::Node& root, Settings& s) {
  // Later duplicates win: walk the mapping in order instead of looking keys up.
  for (const auto& entry : root) {
    if (!entry.first.IsScalar()) continue;
    const std::string key = entry.first.Scalar();
    const YAML::Node& v = entry.second;
    Status st;
    if (key == "plot_dirs") st = ReadDirs(v, s.plot_dirs);
    else if (key == "url") st = ReadScalar(v, "url", s.url);
    else if (key == "get_mining_info_interval") st = ReadScalar(v, "get_mining_info_interval", s.get_mining_info_interval);
    else if (key == "send_proxy_details") st = ReadScalar(v, "send_proxy_details", s.send_proxy_details);
    else if (key == "logfile_max_count") st = ReadScalar(v, "logfile_max_count", s.logfile_max_count);
    else if (key == "logfile_max_size") st = ReadScalar(v, "logfile_max_size", s.logfile_max_size);
    else if (key == "console_log_pattern") st = ReadScalar(v, "console_log_pattern", s.console_log_pattern);
    else if (key == "logfile_log_pattern") st = ReadScalar(v, "logfile_log_pattern", s.logfile_log_pattern);
    else if (key == "cpu_worker_task_count") st = ReadScalar(v, "cpu_worker_task_count", s.cpu_worker_task_count);
    // The first bad value ends the walk with s partly filled; ParseSettings then returns the
    // failure instead of s.
    if (!st) return st;
  }
  return Ok();
}

// Must run after the reading, since it judges final values. An interval, count or size of 0 or
// less returns to its default, but cpu_worker_task_count keeps 0 and only a negative value is
// raised to 0.
void ApplyFallbacks(Settings& s) {
  const Settings d;
  if (s.url.empty()) s.url = d.url;
  if (s.get_mining_info_interval <= 0) s.get_mining_info_interval = d.get_mining_info_interval;
  if (s.logfile_max_count <= 0) s.logfile_max_count = d.logfile_max_count;
  if (s.logfile_max_size <= 0) s.logfile_max_size = d.logfile_max_size;
  if (s.console_log_pattern.empty()) s.console_log_pattern = d.console_log_pattern;
  if (s.logfile_log_pattern.empty()) s.logfile_log_pattern = d.logfile_log_pattern;
  if (s.cpu_worker_task_count < 0) s.cpu_worker_task_count = 0;
}

constexpr std::size_t kMaxSettingsFileBytes = std::size_t{1} << 20;

}  // namespace

Result<Settings> ParseSettings(const std::string& yaml, const std::string& origin) {
  YAML::Node root;
  try {
    root = YAML::Load(yaml);
  } catch (const YAML::Exception& e) {
    return Fail("settings file " + origin + " is not valid YAML: " + e.what());
  }
  Settings s;
  // An empty document loads as null and is valid: it yields the defaults.
  if (root.IsNull()) {
    ApplyFallbacks(s);
    return s;
  }
  if (!root.IsMap()) return Fail("settings file " + origin + " must hold a mapping of keys");
  Status st;
  // ReadScalar catches conversion errors only; other yaml-cpp exceptions from the walk become a
  // failed Result here.
  try {
    st = ReadAll(root, s);
  } catch (const YAML::Exception& e) {
    st = Fail(e.what());
  }
  if (!st) return Fail("settings file " + origin + ": " + st.message());
  ApplyFallbacks(s);
  return s;
}

Result<Settings> LoadSettings(const std::string& path) {
  auto text = platform::ReadRegularFile(path, kMaxSettingsFileBytes);
  // The error code is passed on so that callers can still tell the causes of a failed read apart.
  if (!text) return Fail("cannot read settings file " + text.message(), text.error().code);
  return ParseSettings(*text, path);
}

}  // namespace kyv::miner
