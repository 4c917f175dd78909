// Nonce generation and the mining vectors: published hits and deadlines, and
// every SIMD variant equal to portable on whole nonces and in every layout.
#include "kyv/poc/nonce.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "kyv/poc/mining.h"
#include "variants.h"

namespace kyv::poc {
namespace {

using testing::ForcedSimd;

Gensig MustParse(const char* hex) {
  auto g = ParseGensig(hex);
  EXPECT_TRUE(g.ok()) << g.message();
  return g.ok() ? *g : Gensig{};
}

TEST(Mining, ScoopNumberVectors) {
  EXPECT_EQ(ScoopNumber(MustParse("6ec823b5fd86c4aee9f7c3453cacaf4a43296f48ede77e70060ca8225c2855d0"),
                        500000),
            3696u);
  EXPECT_EQ(ScoopNumber(MustParse("2a0757c8af2aa43b29515c872385ede31d0742b1ea29b93a1a8c38a11b8a37a0"),
                        41189),
            30u);
}

TEST(Mining, HitOfZeroScoopAndEveryVariantAgrees) {
  const Gensig gensig = MustParse("4a6f686e6e7946464d206861742064656e206772f6df74656e2050656e697321");
  const uint8_t zero[64] = {};
  EXPECT_EQ(ScoopHit(gensig, zero), 3084580316385335914u);

  // 37 distinct scoops: full groups and a partial one for every variant.
  std::vector<uint8_t> scoops(37 * 64);
  for (size_t i = 0; i < scoops.size(); ++i) scoops[i] = static_cast<uint8_t>(i * 131 + 7);
  std::vector<uint64_t> expected(37);
  for (size_t i = 0; i < 37; ++i) expected[i] = ScoopHit(gensig, scoops.data() + 64 * i);
  for (SimdLevel level : testing::SupportedLevels()) {
    ForcedSimd forced(level);
    std::vector<uint64_t> hits(37);
    ScoopHits(gensig, scoops.data(), 37, hits.data());
    EXPECT_EQ(hits, expected) << SimdName(level);
    const BestHit best = FindBestHit(gensig, scoops.data(), 37);
    size_t minIndex = 0;
    for (size_t i = 1; i < 37; ++i)
      if (expected[i] < expected[minIndex]) minIndex = i;
    EXPECT_EQ(best.index, minIndex);
    EXPECT_EQ(best.hit, expected[minIndex]);
  }
  EXPECT_EQ(FindBestHit(gensig, scoops.data(), 0).hit, UINT64_MAX);
}

TEST(Mining, DeadlineAndGensigText) {
  EXPECT_EQ(Deadline(1000, 7), 142u);
  EXPECT_EQ(Deadline(1000, 0), UINT64_MAX);
  const char* hex = "6ec823b5fd86c4aee9f7c3453cacaf4a43296f48ede77e70060ca8225c2855d0";
  EXPECT_EQ(GensigToHex(MustParse(hex)), hex);
  EXPECT_FALSE(ParseGensig("6ec8").ok());
  EXPECT_FALSE(ParseGensig(std::string(63, '0') + "g").ok());
}

// Deadlines of published (account, nonce, block) triples, with the active
// (best) variant generating the nonce.
TEST(MiningSlow, PublishedDeadlines) {
  struct Case {
    uint64_t account, nonce;
    const char* gensig;
    uint64_t height, baseTarget, deadline;
  };
  const Case cases[] = {
      {7009665667967103287u, 0, "6ec823b5fd86c4aee9f7c3453cacaf4a43296f48ede77e70060ca8225c2855d0",
       500000, 70312, 190678252334964u},
      {10282355196851764065u, 6729, "2a0757c8af2aa43b29515c872385ede31d0742b1ea29b93a1a8c38a11b8a37a0",
       41189, 18325193796u, 924072458u},
  };
  std::vector<uint8_t> nonce(kNonceSize);
  for (const Case& c : cases) {
    GenerateNonce(c.account, c.nonce, nonce.data());
    const Gensig gensig = MustParse(c.gensig);
    const uint32_t scoop = ScoopNumber(gensig, c.height);
    const uint64_t hit = ScoopHit(gensig, nonce.data() + scoop * kScoopSize);
    EXPECT_EQ(Deadline(hit, c.baseTarget), c.deadline) << c.account;
  }
}

// Account 4297397359864028267, nonce 0, scoop 0 against the generation
// signature of the height-500000 block. Two nonces, so that one narrow
// group of the best variant makes them (a single nonce takes the portable
// kernel): the one nonce test cheap enough for sanitizer builds.
TEST(Mining, PublishedHitOfScoopZero) {
  std::vector<uint8_t> nonces(2 * kNonceSize);
  GenerateNonces(4297397359864028267u, 0, 2, nonces.data());
  const Gensig gensig = MustParse("6ec823b5fd86c4aee9f7c3453cacaf4a43296f48ede77e70060ca8225c2855d0");
  EXPECT_EQ(ScoopHit(gensig, nonces.data()), 14592422770739690569u);
}

// Every variant reproduces the portable nonces, nonce-major and scoop-major
// (at an offset inside a wider batch), for a count that is not a multiple
// of any lane width.
TEST(NonceSlow, EveryVariantMatchesPortable) {
  const uint64_t account = 11424087411148401423u, start = 0xFFFFFFFFu - 2;  // crosses 2^32
  const size_t count = 3;
  std::vector<uint8_t> expected(count * kNonceSize);
  {
    ForcedSimd forced(SimdLevel::kPortable);
    GenerateNonces(account, start, count, expected.data());
  }
  for (SimdLevel level : testing::SupportedLevels()) {
    if (level == SimdLevel::kPortable) continue;
    ForcedSimd forced(level);
    std::vector<uint8_t> got(count * kNonceSize);
    GenerateNonces(account, start, count, got.data());
    EXPECT_TRUE(got == expected) << SimdName(level) << " nonce-major";

    const size_t stride = 5, offset = 1;  // columns 1..3 of a 5-nonce batch
    std::vector<uint8_t> batch(stride * kNonceSize, 0xAB);
    NonceWorkspace ws;
    ws.Generate(account, start, count, batch.data() + offset * kScoopSize, ScoopMajor(stride));
    bool same = true;
    for (size_t s = 0; s < kScoopsPerNonce && same; ++s) {
      for (size_t j = 0; j < count; ++j)
        same &= std::memcmp(batch.data() + (s * stride + offset + j) * kScoopSize,
                            expected.data() + j * kNonceSize + s * kScoopSize, kScoopSize) == 0;
      same &= batch[(s * stride) * kScoopSize] == 0xAB && batch[(s * stride + 4) * kScoopSize] == 0xAB;
    }
    EXPECT_TRUE(same) << SimdName(level) << " scoop-major";
  }
}

// A count that takes one full group and then a narrower tail group: the
// lanes at both ends of each group equal the portable nonces.
TEST(NonceSlow, GroupAndTailMatchPortable) {
  const uint64_t account = 7009665667967103287u, start = 1000;
  for (SimdLevel level : testing::SupportedLevels()) {
    if (level == SimdLevel::kPortable) continue;
    std::vector<uint8_t> got;
    size_t group = 0, count = 0;
    {
      ForcedSimd forced(level);
      group = NonceWorkspace::GroupLanes();
      count = group + SimdLanes(level) / 2 + 1;
      got.resize(count * kNonceSize);
      NonceWorkspace ws;
      ws.Generate(account, start, count, got.data(), kNonceMajor);
    }
    ForcedSimd portable(SimdLevel::kPortable);
    std::vector<uint8_t> expected(kNonceSize);
    for (size_t j : {size_t{0}, group - 1, group, count - 1}) {
      GenerateNonce(account, start + j, expected.data());
      EXPECT_EQ(std::memcmp(got.data() + j * kNonceSize, expected.data(), kNonceSize), 0)
          << SimdName(level) << " nonce " << j << " of " << count;
    }
  }
}

}  // namespace
}  // namespace kyv::poc
