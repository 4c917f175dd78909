// Plot file names and offsets.
#include "kyv/poc/plot_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kyv/poc/simd.h"

namespace kyv::poc {
namespace {

// Checks plot file names as text, the byte layout inside a plot file, and the choice of SIMD
// variant through the environment. A name is three decimal 64-bit numbers joined by underscores,
// and parsing has to give back what formatting wrote. The SIMD test changes a process-wide choice
// and ends by selecting the best variant again.
TEST(PlotFileName, FormatAndParseRoundTrip) {
  const PlotFileName name{11424087411148401423u, 0, 128};
  EXPECT_EQ(FormatPlotFileName(name), "11424087411148401423_0_128");
  auto parsed = ParsePlotFileName("11424087411148401423_0_128");
  ASSERT_TRUE(parsed.ok()) << parsed.message();
  EXPECT_EQ(*parsed, name);
  auto max = ParsePlotFileName("18446744073709551615_18446744073709551615_1");
  EXPECT_TRUE(max.ok()) << max.message();
}

// Three kinds of failure are told apart: four numbers, text of another shape, and well-formed
// numbers with an impossible range. Start 18446744073709551615 with count 2 runs past 64 bits,
// while count 1 just fits in the round trip test.
TEST(PlotFileName, RejectsWithCode) {
  const struct {
    const char* name;
    ErrorCode code;
  } cases[] = {
      {"1_2_3_4", kPoc1PlotName},
      {"1_2", kNotAPlotName},
      {"1_2_3.plotting", kNotAPlotName},
      {"1__3", kNotAPlotName},
      {"1_+2_3", kNotAPlotName},
      {"1_2_3_", kNotAPlotName},
      {"18446744073709551616_0_1", kNotAPlotName},  // overflows 64 bits
      {"1_2_3_4_5", kNotAPlotName},
      {"1_0_0", kBadPlotRange},
      {"1_18446744073709551615_2", kBadPlotRange},
  };
  for (const auto& c : cases) {
    auto parsed = ParsePlotFileName(c.name);
    ASSERT_FALSE(parsed.ok()) << c.name;
    EXPECT_EQ(parsed.error().code, c.code) << c.name << ": " << parsed.message();
  }
}

TEST(PlotFileName, UnfinishedPlotAndItsRecord) {
  const PlotFileName name{42, 1000, 40};
  EXPECT_EQ(UnfinishedPlotFileName(name), "42_1000_40.plotting");
  EXPECT_EQ(ProgressRecordFileName(name), "42_1000_40.progress");
  const struct {
    const char* name;
    bool exact;
    std::optional<PlotFileName> parsed;
  } cases[] = {
      {"42_1000_40.plotting", true, name},
      {"42_01000_40.plotting", false, name},
      {"42_01000_40.plotting", true, std::nullopt},  // not as the plotter spells it
      {"42_1000_40", false, std::nullopt},           // finished
      {"42_1000_40.progress", false, std::nullopt},
      {"42_1000_40.plotting.plotting", false, std::nullopt},
      {".plotting", false, std::nullopt},
      {"1_2_3_4.plotting", false, std::nullopt},
  };
  for (const auto& c : cases) {
    auto parsed = ParseUnfinishedPlotFileName(c.name, c.exact);
    ASSERT_EQ(parsed.ok(), c.parsed.has_value()) << c.name;
    if (c.parsed) {
      EXPECT_EQ(*parsed, *c.parsed) << c.name;
    }
  }
}

// All nonces of one scoop lie together, 64 bytes each. Scoop 3, nonce 4 of 10 starts at (3 * 10 +
// 4) * 64 = 2176, and 128 nonces take 128 * 4096 * 64 bytes.
TEST(PlotFileName, Offsets) {
  EXPECT_EQ(PlotFileSize(128), 33554432u);
  EXPECT_EQ(ScoopOffset(128, 0, 0), 0u);
  EXPECT_EQ(ScoopOffset(128, 0, 127), 127u * 64);
  EXPECT_EQ(ScoopOffset(128, 4095, 127), PlotFileSize(128) - 64);
  EXPECT_EQ(ScoopOffset(10, 3, 4), (3u * 10 + 4) * 64);
}

TEST(Simd, ForcingAndErrors) {
  EXPECT_TRUE(SelectSimd(SimdLevel::kPortable).ok());
  EXPECT_EQ(ActiveSimd(), SimdLevel::kPortable);
  Status bad = InitSimd("avx1024");
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.message().rfind("KYV_SIMD: ", 0), 0u) << bad.message();
  EXPECT_NE(bad.message().find("avx1024"), std::string::npos) << bad.message();
  EXPECT_EQ(ActiveSimd(), SimdLevel::kPortable);  // unchanged by the failure
  for (SimdLevel level : kAllSimdLevels) {
    Status s = InitSimd(SimdName(level));
    EXPECT_EQ(s.ok(), SimdSupported(level)) << SimdName(level) << ": " << s.message();
    if (!s.ok()) {
      EXPECT_NE(s.message().find("not supported"), std::string::npos);
    }
  }
  for (const std::optional<std::string>& unset : {std::optional<std::string>(), std::optional<std::string>("")}) {
    EXPECT_TRUE(SelectSimd(SimdLevel::kPortable).ok());
    EXPECT_TRUE(InitSimd(unset).ok());
    EXPECT_EQ(ActiveSimd(), BestSimd());
  }
  EXPECT_TRUE(SimdSupported(SimdLevel::kPortable));
}

}  // namespace
}  // namespace kyv::poc
