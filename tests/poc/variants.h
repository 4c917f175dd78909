// Test helper: the SIMD variants this machine can run, each forced in turn
// through InitSimd, the switch that programs hand KYV_SIMD's value to.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kyv/poc/simd.h"

namespace kyv::testing {

inline std::vector<poc::SimdLevel> SupportedLevels() {
  std::vector<poc::SimdLevel> levels;
  for (poc::SimdLevel level : poc::kAllSimdLevels)
    if (poc::SimdSupported(level)) levels.push_back(level);
  return levels;
}

// Forces `level` for the lifetime of the object; restores the best variant.
class ForcedSimd {
 public:
  explicit ForcedSimd(poc::SimdLevel level) {
    Status s = poc::InitSimd(poc::SimdName(level));
    EXPECT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(poc::ActiveSimd(), level);
  }
  ~ForcedSimd() { (void)poc::InitSimd(std::nullopt); }
  ForcedSimd(const ForcedSimd&) = delete;
  ForcedSimd& operator=(const ForcedSimd&) = delete;
};

inline std::string Hex(const uint8_t* data, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

}  // namespace kyv::testing
