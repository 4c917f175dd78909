// Replays the inputs kept from fuzzing through the fuzz targets' bodies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz_checks.h"

namespace kyv::fuzz {
namespace {

// Feeds each regular file in a target's folder, as raw bytes, to that target's check function; the
// trace names the file whose input failed.
void ReplayAll(const std::string& target, void (*check)(std::string_view)) {
  const std::filesystem::path folder = std::filesystem::path(KYV_FUZZ_REGRESSIONS) / target;
  // A target without kept inputs passes; iterating a missing folder would throw.
  if (!std::filesystem::exists(folder)) return;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The temporary string lives until check returns, so the view is valid only during the call.
    check(bytes.str());
  }
}

TEST(FuzzRegressions, ReplayKeptInputs) {
  ReplayAll("config", CheckConfig);
  ReplayAll("sublestring", CheckSubleString);
  ReplayAll("convert", CheckConvert);
}

}  // namespace
}  // namespace kyv::fuzz
