// The devices file: which OpenCL devices plot, and with which work sizes.
//
// One device per line: platform index, device index, global work size (the
// nonces computed per batch), local work size (the work-group size) and
// hashes per kernel call (of the 8192 hashes of a nonce; smaller values make
// shorter kernel calls, for a display driver's time limit), as unsigned
// decimal numbers separated by blanks or tabs. Blank lines and lines
// starting with "#" are skipped; a CR before the line feed is accepted.
// Whether the numbers suit the device is checked when the device is opened.
// Pure functions; any thread. A malformed line fails with its line number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kyv/result.h"

namespace kyv::gpuplot {

struct DeviceConfig {
  size_t platform = 0;
  size_t device = 0;
  uint32_t globalWork = 0;
  uint32_t localWork = 0;
  uint32_t hashesPerCall = 0;

  bool operator==(const DeviceConfig&) const = default;
};

// `source` names the file in messages.
Result<std::vector<DeviceConfig>> ParseDevicesFile(std::string_view text,
                                                   const std::string& source);
// Reads path (UTF-8; a regular file of at most 1 MiB) and parses it.
Result<std::vector<DeviceConfig>> LoadDevicesFile(const std::string& path);

}  // namespace kyv::gpuplot
