// Shabal-256: published digests for every variant, and every variant equal to
// the one-shot hash on random messages of every length.
#include "kyv/poc/shabal.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "variants.h"

namespace kyv::poc {
namespace {

using testing::ForcedSimd;
using testing::Hex;

// Tests Shabal-256 in two stages: fixed digests pin down the one-shot hash and each supported SIMD
// variant, then the one-shot hash serves as the reference for random messages, which have no
// published digest. ForcedSimd selects the variant for one pass of a loop, so the multi-message
// calls must stay inside its scope.
struct Vector {
  std::string input;
  const char* digest;
};

// Lengths run from empty through exactly one 64-byte block to a million bytes. The zero block is
// built with an explicit count because a plain literal would end at its first zero byte.
std::vector<Vector> PublishedVectors() {
  return {
      {"", "aec750d11feee9f16271922fbaf5a9be142f62019ef8d720f858940070889014"},
      {"\xCC", "f52e6a62fa8a0e0fcdea5e12800c3b4301a0bf8b0f897bbe7685cdc659fdd3f8"},
      {std::string(64, '\0'), "da8f08c02a67ba9a56bdd0798e48ae0714215e093b5b850649a37718993f54a2"},
      {"abc", "07225fab83ca48fb480d22219410d5ca008359efbfd315829029afe2cb3f0404"},
      {"helloworld", "d945dee21ffca23ac232763aa9cac6c15805f144db9d6c97395437e01c8595a8"},
      {"abcdefghijklmnopqrstuvwxyz-0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789-"
       "abcdefghijklmnopqrstuvwxyz",
       "b49f34bf51864c30533cc46cc2542bdec2f96fd06f5c539aff6ead5883f7327a"},
      {std::string(1000000, 'a'), "0af0b321d33503449f1a1a099abad4e3999867a4ff8112ff48f0d56278a9658f"},
  };
}

TEST(Shabal, OneShotGivesPublishedDigests) {
  for (const Vector& v : PublishedVectors()) {
    const Digest d = Shabal256(v.input.data(), v.input.size());
    EXPECT_EQ(Hex(d.data(), d.size()), v.digest) << "input size " << v.input.size();
  }
}

TEST(Shabal, EveryVariantGivesPublishedDigests) {
  for (SimdLevel level : testing::SupportedLevels()) {
    ForcedSimd forced(level);
    for (const Vector& v : PublishedVectors()) {
      // One more message than lanes, so a full group and a partial one run.
      const size_t count = SimdLanes(level) + 1;
      // All messages point at the same input, so each lane must give the same digest. With 8
      // lanes, count is 9.
      std::vector<const uint8_t*> messages(count, reinterpret_cast<const uint8_t*>(v.input.data()));
      std::vector<Digest> digests(count);
      Shabal256Many(messages.data(), v.input.size(), count, digests.data());
      for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(Hex(digests[i].data(), 32), v.digest)
            << SimdName(level) << " lane " << i << " input size " << v.input.size();
    }
  }
}

// Every supported variant against the one-shot hash on distinct random
// messages of each length in [0, max_length].
void CompareVariantsOnRandomMessages(size_t max_length) {
  // The fixed seed makes a failure repeatable. The generator runs on across levels, so each level
  // sees different bytes.
  std::mt19937_64 rng(42);
  for (SimdLevel level : testing::SupportedLevels()) {
    ForcedSimd forced(level);
    const size_t count = SimdLanes(level);
    // Buffers are allocated once at full length; for each size only the first size bytes are
    // refilled.
    std::vector<std::vector<uint8_t>> data(count, std::vector<uint8_t>(max_length));
    std::vector<const uint8_t*> messages(count);
    std::vector<Digest> digests(count);
    // The upper bound is included, so 300 tests 301 lengths, on both sides of the block boundaries
    // at 64, 128, 192 and 256.
    for (size_t size = 0; size <= max_length; ++size) {
      for (size_t i = 0; i < count; ++i) {
        for (size_t b = 0; b < size; ++b) data[i][b] = static_cast<uint8_t>(rng());
        messages[i] = data[i].data();
      }
      Shabal256Many(messages.data(), size, count, digests.data());
      // Different data in each lane exposes results that land in the wrong lane. ASSERT_EQ leaves
      // this helper at the first mismatch.
      for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(digests[i], Shabal256(messages[i], size)) << SimdName(level) << " size " << size;
    }
  }
}

TEST(Shabal, VariantsMatchOneShotOnShortRandomMessages) { CompareVariantsOnRandomMessages(300); }

// Work grows with the square of the length: about 12.5 million bytes per lane here, against 45150
// for the short test.
TEST(ShabalSlow, VariantsMatchOneShotOnRandomMessagesUpTo5000Bytes) {
  CompareVariantsOnRandomMessages(5000);
}

}  // namespace
}  // namespace kyv::poc
