#include "kyv/gpuplot/devices_file.h"

#include <charconv>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "kyv/platform/files.h"

namespace kyv::gpuplot {
namespace {

constexpr std::size_t kMaxDevicesFileBytes = 1 << 20;

constexpr const char* kLayout =
    "expected five numbers: platform device globalWork localWork hashesPerCall";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Runs of blanks count as one separator and blanks at either end give no field. The views point
// into `line`, so the text must outlive them.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// The whole field must be a number that fits T: "12x", "-1" and "+1" fail, as does 4294967296 for
// a 32-bit field.
template <typename T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

Result<std::vector<DeviceConfig>> ParseDevicesFile(std::string_view text,
                                                   const std::string& source) {
  std::vector<DeviceConfig> devices;
  size_t lineNumber = 0;
  while (!text.empty()) {
    // Counted before any line is skipped, so messages match the line numbers an editor shows.
    ++lineNumber;
    const size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto parts = Fields(line);
    // Testing the first field rather than the first character also skips an indented "#". A "#"
    // after the numbers is not a comment: it adds fields, and the line is refused.
    if (parts.empty() || parts.front().front() == '#') continue;

    const std::string where = source + " line " + std::to_string(lineNumber) + ": ";
    DeviceConfig config;
    if (parts.size() != 5 || !ParseNumber(parts[0], config.platform) ||
        !ParseNumber(parts[1], config.device) || !ParseNumber(parts[2], config.globalWork) ||
        !ParseNumber(parts[3], config.localWork) || !ParseNumber(parts[4], config.hashesPerCall)) {
      return Fail(where + kLayout);
    }
    if (config.globalWork == 0 || config.localWork == 0 || config.hashesPerCall == 0) {
      return Fail(where + "work sizes and hashes per call must be at least 1");
    }
    devices.push_back(config);
  }
  // A file of only comments fails here, so callers never receive an empty list.
  if (devices.empty()) return Fail(source + ": no device listed");
  return devices;
}

Result<std::vector<DeviceConfig>> LoadDevicesFile(const std::string& path) {
  // Through the platform layer: the path is UTF-8 on every system. A devices
  // file is a few lines; a larger one is a wrong file.
  Result<std::string> text = platform::ReadRegularFile(path, kMaxDevicesFileBytes);
  if (!text.ok()) {
    return Fail(platform::PathExists(path) ? "Cannot read the devices file " + path + ": " + text.message()
                                           : "Cannot open the devices file " + path);
  }
  return ParseDevicesFile(*text, path);
}

}  // namespace kyv::gpuplot
