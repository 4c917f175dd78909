// The tool store: lookup rules, the carried files and damaged images.
#include <zlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets/assets.h"
#include "assets/image_reader.h"

namespace kyv::assets {
namespace {

// Compresses in one pass to a complete gzip member, header and trailer included, which tests can
// damage or join to another.
std::string Gzip(const std::string& data) {
  z_stream s{};
  // Window bits 31 are 15, the largest window, plus 16, which asks zlib for gzip framing instead
  // of its own.
  EXPECT_EQ(deflateInit2(&s, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound needs the initialised stream and gives the worst case for this input, so one call
  // with Z_FINISH can reach Z_STREAM_END; the surplus is cut off afterwards.
  std::string out(deflateBound(&s, static_cast<uLong>(data.size())) + 64, '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  s.avail_in = static_cast<uInt>(data.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

Result<std::string> Read(const std::string& image, std::string_view name = "kernel/util.cl") {
  return ReadImage({reinterpret_cast<const unsigned char*>(image.data()), image.size()}, name);
}

TEST(Asset, RegistersTheSevenNames) {
  // The comparison includes the order, which is by byte value: capital X sorts before the
  // lower-case names.
  EXPECT_EQ(AssetNames(), (std::vector<std::string>{"XPlotter.exe", "devices.txt", "gpuPlotGenerator.exe",
                                                    "kernel/nonce.cl", "kernel/shabal.cl", "kernel/util.cl",
                                                    "scavenger.exe"}));
}

TEST(Asset, EveryAccessorDecompressesItsImage) {
  for (auto accessor : {&scavenger_exe, &xplotter_exe, &gpuplotgenerator_exe, &devices_txt, &kernel_nonce_cl,
                        &kernel_shabal_cl, &kernel_util_cl}) {
    const auto bytes = accessor();
    ASSERT_TRUE(bytes.ok()) << bytes.message();
    EXPECT_FALSE(bytes->empty());
  }
  EXPECT_EQ(*devices_txt(), "0 0 8192 256 8192\n");
}

TEST(Asset, BackslashesCountAsSlashesAndCaseMatters) {
  const auto viaBackslash = Asset("kernel\\nonce.cl");
  ASSERT_TRUE(viaBackslash.ok()) << viaBackslash.message();
  EXPECT_EQ(*viaBackslash, *kernel_nonce_cl());

  const auto wrongCase = Asset("Scavenger.exe");
  ASSERT_FALSE(wrongCase.ok());
  EXPECT_EQ(wrongCase.message(), "Asset Scavenger.exe not found");
  // The message names the name as passed, backslash included.
  EXPECT_EQ(Asset("kernel\\missing.cl").message(), "Asset kernel\\missing.cl not found");
}

TEST(Asset, EachCallHandsOutAFreshBuffer) {
  auto first = Asset("scavenger.exe");
  ASSERT_TRUE(first.ok());
  const std::string copy = *first;
  // The copy is taken before this change, so a buffer shared between calls would show up as a
  // difference below.
  first->assign("changed");
  EXPECT_EQ(*Asset("scavenger.exe"), copy);
}

TEST(ReadImage, RoundTripsLargeAndMultiMemberImages) {
  std::string big;
  // The product reaches 299999 * 7919 = 2375692081, past a 32-bit int, hence long long.
  for (long long i = 0; i < 300000; ++i) big += std::to_string(i * 7919 % 1000003);
  EXPECT_EQ(*Read(Gzip(big)), big);
  EXPECT_EQ(*Read(Gzip("ab") + Gzip("cd")), "abcd");
  // An empty text still makes an image with header and trailer, unlike the image of no bytes,
  // which must fail.
  EXPECT_EQ(*Read(Gzip("")), "");
}

TEST(ReadImage, DamagedImagesFailWithTheQuotedName) {
  const std::string good = Gzip(std::string(5000, 'x') + "tail");
  std::string badCheck = good;
  // The trailer is four bytes of CRC-32, then four of length, so this changes the third CRC byte
  // and leaves the compressed data whole.
  badCheck[badCheck.size() - 6] ^= 0x5a;  // the CRC-32 of the trailer
  std::string badHeader = good;
  badHeader[0] = 'X';

  struct Case {
    const char* what;
    std::string image;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"bad magic", badHeader},
      {"truncated", good.substr(0, good.size() / 2)},
      {"check value", badCheck},
      {"garbage after the member", good + "junk"},
  };
  for (const Case& c : cases) {
    const auto result = Read(c.image, "kernel/\"util\".cl");
    ASSERT_FALSE(result.ok()) << c.what;
    // rfind with start 0 can match only at the beginning, so this checks the prefix and leaves the
    // reason after it open.
    EXPECT_EQ(result.message().rfind("Read \"kernel/\\\"util\\\".cl\": ", 0), 0u) << c.what << ": " << result.message();
  }
  EXPECT_EQ(Read(good.substr(0, 30)).message(), "Read \"kernel/util.cl\": unexpected EOF");
}

TEST(QuoteName, EscapesLikeAQuotedLiteral) {
  EXPECT_EQ(QuoteName("a\\b\"c\n\t\x01"), "\"a\\\\b\\\"c\\n\\t\\x01\"");
  EXPECT_EQ(QuoteName("中文"), "\"中文\"");
}

}  // namespace
}  // namespace kyv::assets
