#include "kyv/pool/pool_state.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "kyv/poc/nonce.h"

namespace kyv::pool {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// The function from fn() reads `now` through this object, so the clock must outlive the pools that
// hold it, and moving `now` moves all of them together.
struct ManualClock {
  Clock::time_point now = Clock::time_point{} + std::chrono::hours(1);
  PoolState::Clock fn() {
    return [this] { return now; };
  }
};

// Blocks of one second make heights easy to reckon, and the largest 64-bit target keeps the target
// check out of the way of tests that do not set their own.
PoolConfig Config() {
  PoolConfig c;
  c.blockTime = std::chrono::milliseconds(1000);
  c.baseTarget = 1000;
  c.targetDeadline = UINT64_MAX;
  c.seed = 42;
  return c;
}

// Generates the whole nonce, picks the 64-byte scoop that the signature and height select (scoop
// number × 64 is its offset), and turns its hit into a deadline by the base target. info must hold
// the height as a string, so a reply made with jsonNumbers does not fit here.
uint64_t Deadline(uint64_t account, uint64_t nonce, const json& info, uint64_t baseTarget) {
  auto sig = poc::ParseGensig(info["generationSignature"].get<std::string>());
  const uint64_t height = std::stoull(info["height"].get<std::string>());
  std::vector<uint8_t> data(poc::kNonceSize);
  poc::GenerateNonces(account, nonce, 1, data.data(), poc::kNonceMajor);
  return poc::Deadline(poc::ScoopHit(*sig, data.data() + poc::ScoopNumber(*sig, height) * 64), baseTarget);
}

TEST(PoolState, RoundsFollowTheClockAndTheSeed) {
  ManualClock clock;
  PoolState a(Config(), clock.fn());
  PoolState b(Config(), clock.fn());
  auto c = Config();
  c.seed = 43;
  PoolState other(c, clock.fn());
  const json first = json::parse(a.MiningInfo().body);
  EXPECT_EQ(first["height"], "1000");
  EXPECT_EQ(first["baseTarget"], "1000");
  // 999 ms is one short of a block time, so the whole reply must stay the same. The next step
  // brings the total to 3000 ms, hence height 1000 + 3.
  clock.now += std::chrono::milliseconds(999);
  EXPECT_EQ(json::parse(a.MiningInfo().body), first);
  clock.now += std::chrono::milliseconds(2001);  // three block times in all
  const json later = json::parse(a.MiningInfo().body);
  EXPECT_EQ(later["height"], "1003");
  EXPECT_NE(later["generationSignature"], first["generationSignature"]);
  // b is asked here for the first time, while a was also asked in earlier rounds: the chain must
  // not depend on when or how often a pool is asked.
  EXPECT_EQ(json::parse(b.MiningInfo().body), later);  // same seed, same chain
  EXPECT_NE(json::parse(other.MiningInfo().body)["generationSignature"], later["generationSignature"]);
  // Heights 1000 to 1003 make four rounds, although nobody asked for 1001 and 1002.
  EXPECT_EQ(json::parse(a.StatusJson())["rounds"].size(), 4u);
}

TEST(PoolState, JsonNumbersOption) {
  ManualClock clock;
  auto c = Config();
  c.jsonNumbers = true;
  c.targetDeadline = 500;
  const json info = json::parse(PoolState(c, clock.fn()).MiningInfo().body);
  // nlohmann::json treats the string "1000" and the number 1000 as unequal, so these checks fail
  // if the values come back quoted.
  EXPECT_EQ(info["height"], 1000);
  EXPECT_EQ(info["baseTarget"], 1000);
  EXPECT_EQ(info["targetDeadline"], 500);
}

TEST(PoolState, ChecksEverySubmission) {
  ManualClock clock;
  auto c = Config();
  PoolState pool(c, clock.fn());
  const json info = json::parse(pool.MiningInfo().body);
  const uint64_t d = Deadline(77, 5, info, c.baseTarget);
  using Params = std::multimap<std::string, std::string>;
  auto submit = [&](Params p) { return pool.SubmitNonce(p); };

  HttpReply ok = submit({{"accountId", "77"}, {"nonce", "5"}, {"blockheight", "1000"}, {"deadline", std::to_string(d)}});
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(json::parse(ok.body), (json{{"result", "success"}, {"deadline", d}}));
  // Without a deadline the pool computes it.
  EXPECT_EQ(json::parse(submit({{"accountId", "77"}, {"nonce", "5"}}).body)["deadline"], d);

  const json wrongHeight = json::parse(submit({{"accountId", "77"}, {"nonce", "5"}, {"blockheight", "999"}}).body);
  EXPECT_EQ(wrongHeight["errorCode"], "1005");
  // The claimed deadline is one off the computed one. This refusal has a nested error object with
  // a numeric code, unlike the flat errorCode string of the wrong height above.
  const json mismatch =
      json::parse(submit({{"accountId", "77"}, {"nonce", "5"}, {"deadline", std::to_string(d + 1)}}).body);
  EXPECT_EQ(mismatch["error"]["code"], 1004);
  const HttpReply bad = submit({{"accountId", "x"}, {"nonce", "5"}});
  EXPECT_EQ(bad.status, 400);

  // Setting the target to exactly d tests the boundary: d is not below d, so the same nonce that
  // succeeded before is now turned down.
  c.targetDeadline = d;  // a deadline must be below the target
  PoolState strict(c, clock.fn());
  const json above = json::parse(strict.SubmitNonce({{"accountId", "77"}, {"nonce", "5"}}).body);
  ASSERT_TRUE(above["result"].is_string());
  EXPECT_NE(above["result"], "success");

  const json status = json::parse(pool.StatusJson());
  // Five requests went to this pool: the full one, the one without a deadline, the wrong height,
  // the mismatch and the unreadable account. Refused ones are listed too, so index 2 is the wrong
  // height; the strict pool keeps its own list.
  ASSERT_EQ(status["submissions"].size(), 5u);
  EXPECT_TRUE(status["submissions"][0]["accepted"]);
  EXPECT_EQ(status["submissions"][0]["computedDeadline"], d);
  EXPECT_FALSE(status["submissions"][2]["accepted"]);
  EXPECT_EQ(status["submissions"][2]["reason"], "Submitted on wrong height");
}

// A value the pool cannot read is refused, never taken for absent: the
// refusal names the parameter in the error shape of a node.
TEST(PoolState, RefusesValuesItCannotRead) {
  ManualClock clock;
  PoolState pool(Config(), clock.fn());
  using Params = std::multimap<std::string, std::string>;
  // 18446744073709551616 is 2^64, one more than a uint64_t can hold. The signs, the trailing
  // space, the exponent and the hex prefix check that only plain decimal digits are taken.
  const struct {
    const char* key;
    const char* value;
  } cases[] = {{"deadline", "abc"},          {"deadline", "-5"},
               {"deadline", ""},             {"deadline", "+5"},
               {"deadline", "18446744073709551616"},
               {"deadline", "12 "},          {"blockheight", "abc"},
               {"blockheight", "-1000"},     {"blockheight", "1e3"},
               {"accountId", "x"},           {"nonce", "0x10"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    Params params{{"accountId", "77"}, {"nonce", "5"}};
    // Params is a multimap, so emplace alone would leave the valid account or nonce beside the bad
    // value.
    params.erase(c.key);
    params.emplace(c.key, c.value);
    const HttpReply reply = pool.SubmitNonce(params);
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(json::parse(reply.body),
              (json{{"errorCode", "4"}, {"errorDescription", std::string("Incorrect \"") + c.key + "\""}}));
  }
  // A missing account or nonce is a request the pool cannot take at all.
  const HttpReply missing = pool.SubmitNonce({{"nonce", "5"}});
  EXPECT_EQ(missing.status, 400);
  EXPECT_EQ(json::parse(missing.body), (json{{"errorCode", "1"}, {"errorDescription", "Incorrect request"}}));
  const json status = json::parse(pool.StatusJson());
  // The 11 cases and the request without an account give 12 entries, in the order they were sent,
  // so index 0 is the deadline "abc".
  ASSERT_EQ(status["submissions"].size(), std::size(cases) + 1);
  EXPECT_FALSE(status["submissions"][0]["accepted"]);
  EXPECT_EQ(status["submissions"][0]["reason"], "Incorrect \"deadline\"");
}

// Submissions from any number of accounts are remembered up to the cap, the
// oldest forgotten first: just under, at and over it.
TEST(PoolState, RemembersTheLatestSubmissionsUpToTheCap) {
  ManualClock clock;
  for (const size_t count : {kKeptRecords - 1, kKeptRecords, kKeptRecords + 1}) {
    PoolState pool(Config(), clock.fn());
    // Without a nonce a submission is refused at once, and still recorded.
    for (size_t account = 1; account <= count; ++account) {
      (void)pool.SubmitNonce({{"accountId", std::to_string(account)}});
    }
    const json submissions = json::parse(pool.StatusJson())["submissions"];
    ASSERT_EQ(submissions.size(), std::min(count, kKeptRecords)) << count;
    EXPECT_EQ(submissions.front()["accountId"], count - submissions.size() + 1) << count;
    EXPECT_EQ(submissions.back()["accountId"], count) << count;
  }
}

// More submitters than deadline checkers: each waits for a free checker and
// gets its own account's deadline.
TEST(PoolState, ThreadsShareTheDeadlineCheckers) {
  ManualClock clock;
  auto config = Config();
  config.deadlineCheckers = 2;
  PoolState pool(config, clock.fn());
  const json info = json::parse(pool.MiningInfo().body);
  constexpr size_t kSubmitters = 5;
  std::vector<uint64_t> got(kSubmitters);
  std::vector<std::thread> submitters;
  for (size_t i = 0; i < kSubmitters; ++i) {
    submitters.emplace_back([&pool, &got, i] {
      const HttpReply reply = pool.SubmitNonce({{"accountId", std::to_string(100 + i)}, {"nonce", "3"}});
      got[i] = json::parse(reply.body)["deadline"].get<uint64_t>();
    });
  }
  for (std::thread& t : submitters) t.join();
  for (size_t i = 0; i < kSubmitters; ++i) EXPECT_EQ(got[i], Deadline(100 + i, 3, info, Config().baseTarget)) << i;
}

}  // namespace
}  // namespace kyv::pool
