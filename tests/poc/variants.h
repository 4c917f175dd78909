// Test helper: the SIMD variants this machine can run, each forced in turn
// through KYV_SIMD and InitSimdFromEnv, the same switch programs use.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kyv/poc/simd.h"
#include "kyv/testing/scoped_env.h"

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
  explicit ForcedSimd(poc::SimdLevel level) : variable_(std::in_place, "KYV_SIMD", poc::SimdName(level)) {
    Status s = poc::InitSimdFromEnv();
    EXPECT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(poc::ActiveSimd(), level);
  }
  ~ForcedSimd() {
    variable_.reset();
    (void)poc::InitSimdFromEnv();
  }
  ForcedSimd(const ForcedSimd&) = delete;
  ForcedSimd& operator=(const ForcedSimd&) = delete;

 private:
  std::optional<kyv::testing::ScopedEnv> variable_;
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
