// The bodies of the application's fuzz targets, shared with the test that
// replays the kept crash inputs. Each runs the code under test on arbitrary
// bytes and traps when a property that must hold for every input fails.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "config/config.h"
#include "config/load.h"
#include "core/convert.h"
#include "core/text.h"

namespace kyv::fuzz {

inline void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// Loading never throws; what loads cleanly is written and read back to the
// same text.
inline void CheckConfig(std::string_view bytes) {
  kyv::config::Config config;
  (void)kyv::config::LoadConfigFromText("config.yaml", bytes, config);
  const std::string yaml = kyv::config::ConfigToYaml(config);
  kyv::config::Config back;
  Require(kyv::config::LoadConfigFromText("config.yaml", yaml, back).ok());
  Require(kyv::config::ConfigToYaml(back) == yaml);
}

// Input: two length bytes, then text, start and end one after the other.
inline void CheckSubleString(std::string_view bytes) {
  if (bytes.size() < 2) return;
  const std::size_t start_length = static_cast<unsigned char>(bytes[0]) % 16;
  const std::size_t endLength = static_cast<unsigned char>(bytes[1]) % 16;
  bytes.remove_prefix(2);
  const std::string_view start = bytes.substr(0, start_length);
  bytes.remove_prefix(start.size());
  const std::string_view end = bytes.substr(0, endLength);
  bytes.remove_prefix(end.size());
  const std::string valid = kyv::gui::ValidUtf8(bytes);
  Require(kyv::gui::ValidUtf8(valid) == valid);
  const std::string cut = kyv::gui::SubleString(bytes, start, end);
  Require(kyv::gui::ValidUtf8(cut) == cut);
  Require(valid.find(cut) != std::string::npos);
}

// The text conversions agree with the writing of their results, and the
// numeric kinds convert without undefined behaviour.
inline void CheckConvert(std::string_view bytes) {
  using kyv::gui::Value;
  const std::string text(bytes);
  const std::int64_t signedValue = kyv::gui::ToInt(text);
  if (signedValue != 0) Require(kyv::gui::ToInt(kyv::gui::ToString(signedValue)) == signedValue);
  const std::uint64_t unsignedValue = kyv::gui::ToUint64(text);
  if (unsignedValue != 0) Require(kyv::gui::ToUint64(kyv::gui::ToString(unsignedValue)) == unsignedValue);
  const double floatValue = kyv::gui::ToFloat(text);
  if (std::isfinite(floatValue)) Require(kyv::gui::ToFloat(kyv::gui::ToString(floatValue)) == floatValue);
  if (bytes.size() >= 8) {
    double raw = 0;
    std::uint64_t bits = 0;
    std::memcpy(&raw, bytes.data(), 8);
    std::memcpy(&bits, bytes.data(), 8);
    (void)kyv::gui::ToInt(raw);
    (void)kyv::gui::ToUint64(raw);
    if (std::isfinite(raw)) Require(kyv::gui::ToFloat(kyv::gui::ToString(raw)) == raw);
    float narrow = 0;
    std::memcpy(&narrow, bytes.data(), 4);
    if (std::isfinite(narrow)) {
      const std::string written = kyv::gui::ToString(narrow);
      Require(static_cast<float>(kyv::gui::ToFloat(written)) == narrow);
    }
    const std::string shown = kyv::gui::ToShowCapacity(bits);
    Require(shown.size() >= 3 && shown.back() == 'B');
  }
}

}  // namespace kyv::fuzz
