/*
 * Checks the two parsers for pool answers, with literal bodies and no network. `ParseMiningInfo`
 * must yield a complete round or an error, and `ParseSubmitReply` must sort a status and body into
 * accepted, refused, rate limited or server failure. Both have to accept numbers written as JSON
 * numbers or as strings.
 */
#include "kyv/miner/pool_protocol.h"

#include <gtest/gtest.h>

namespace kyv::miner {
namespace {

constexpr const char* kSig = "6ec823b5fd86c4aee9f7c3453cacaf4a43296f48ede77e70060ca8225c2855d0";

TEST(PoolProtocol, MiningInfoAcceptsNumbersAndStrings) {
  // The second body has the same values as strings plus an unknown member, "extra", which must be
  // ignored; both bodies therefore share one set of expectations.
  for (const std::string& body :
       {std::string(R"({"height":500000,"generationSignature":")") + kSig +
            R"(","baseTarget":70312,"targetDeadline":86400})",
        std::string(R"({"height":"500000","generationSignature":")") + kSig +
            R"(","baseTarget":"70312","targetDeadline":"86400","extra":[1]})"}) {
    auto info = ParseMiningInfo(body);
    ASSERT_TRUE(info.ok()) << info.message();
    EXPECT_EQ(info->height, 500000u);
    EXPECT_EQ(info->baseTarget, 70312u);
    EXPECT_EQ(info->gensigHex, kSig);
    // The signature is kept as text and as bytes: the first two hex digits, "6e", become the byte
    // 0x6e.
    EXPECT_EQ(info->gensig[0], 0x6e);
    ASSERT_TRUE(info->targetDeadline.has_value());
    EXPECT_EQ(*info->targetDeadline, 86400u);
  }
  auto noTarget = ParseMiningInfo(std::string(R"({"height":1,"generationSignature":")") + kSig +
                                   R"(","baseTarget":2})");
  ASSERT_TRUE(noTarget.ok());
  // A missing target stays empty instead of becoming 0, so a caller can tell "no target given"
  // from a real value.
  EXPECT_FALSE(noTarget->targetDeadline.has_value());
}

TEST(PoolProtocol, MalformedMiningInfoIsAnError) {
  const std::string sig = kSig;
  // Each body breaks one rule: -1 must not wrap to a huge height, "12x" must not be read as 12,
  // and 1.5 must not be rounded. `targetDeadline` may be absent, but when present it has to be a
  // number, so "soon" spoils the whole answer.
  for (const std::string& body : {std::string("not json"), std::string("[1,2]"), std::string("{}"),
                                 std::string(R"({"height":-1,"generationSignature":")") + sig + R"(","baseTarget":1})",
                                 std::string(R"({"height":"12x","generationSignature":")") + sig + R"(","baseTarget":1})",
                                 std::string(R"({"height":1,"generationSignature":"abc","baseTarget":1})"),
                                 std::string(R"({"height":1.5,"generationSignature":")") + sig + R"(","baseTarget":1})",
                                 std::string(R"({"errorCode":5,"errorDescription":"Unknown account"})"),
                                 std::string(R"({"height":1,"generationSignature":")") + sig +
                                     R"(","baseTarget":1,"targetDeadline":"soon"})"}) {
    EXPECT_FALSE(ParseMiningInfo(body).ok()) << body;
  }
  // No deadline can be computed against a base target of 0.
  for (const char* zero : {"0", "\"0\""}) {
    // The full text is compared because the zero has its own message, apart from those for
    // malformed answers, and the quoted form must reach it as well.
    const auto info = ParseMiningInfo(R"({"height":1,"generationSignature":")" + sig + R"(","baseTarget":)" + zero + "}");
    EXPECT_EQ(info.message(), "mining info refused: baseTarget is 0, the round is not mined") << zero;
  }
}

TEST(PoolProtocol, SubmitRepliesOfEveryShape) {
  using K = SubmitReply::Kind;
  struct Case {
    int status;
    const char* body;
    K kind;
    // The pool's own error code wins over the HTTP status: status 400 with errorCode "8" gives 8.
    // Without one the status stands in, so a refusal text sent with status 200 gives 200.
    int64_t code;
    const char* message;
    std::optional<uint64_t> deadline;
  } cases[] = {
      {200, R"({"result":"success","deadline":1234})", K::kAccepted, 0, "", 1234},
      {200, R"({"result":"success","deadline":"1234"})", K::kAccepted, 0, "", 1234},
      {200, R"({"result":"success"})", K::kAccepted, 0, "", std::nullopt},
      {200, R"({"result":"Deadline exceeds limit"})", K::kRefused, 200, "Deadline exceeds limit", std::nullopt},
      {200, R"({"errorCode":1005,"errorDescription":"Submitted on wrong height"})", K::kRefused, 1005,
       "Submitted on wrong height", std::nullopt},
      {400, R"({"errorCode":"8","errorDescription":"Incorrect nonce"})", K::kRefused, 8, "Incorrect nonce",
       std::nullopt},
      {200, R"({"error":{"code":1004,"message":"deadline mismatch"}})", K::kRefused, 1004, "deadline mismatch",
       std::nullopt},
      {200, R"({"error":{"code":"7","message":"bad"}})", K::kRefused, 7, "bad", std::nullopt},
      {403, R"({"error":"forbidden"})", K::kRefused, 403, "forbidden", std::nullopt},
      {429, "", K::kRateLimited, 429, "rate limited", std::nullopt},
      {503, "<html>busy</html>", K::kServerFailure, 503, "<html>busy</html>", std::nullopt},
      {500, R"({"errorCode":3,"errorDescription":"internal"})", K::kRefused, 3, "internal", std::nullopt},
      {404, "", K::kRefused, 404, "empty answer", std::nullopt},
      {200, "garbage\n", K::kRefused, 200, "unexpected answer: garbage\n", std::nullopt},
  };
  // The body counts before the status: a 500 with a readable error object is a refusal with code
  // 3, while a 503 with HTML is a server failure. The message keeps the pool's text as it came,
  // even the newline after "garbage", so escaping is left to whoever logs it.
  for (const auto& c : cases) {
    const SubmitReply r = ParseSubmitReply(c.status, c.body);
    EXPECT_EQ(r.kind, c.kind) << c.body;
    EXPECT_EQ(r.deadline, c.deadline) << c.body;
    // For an accepted reply only the kind and the deadline are compared; the code and message
    // columns in those rows are fillers.
    if (c.kind != K::kAccepted) {
      EXPECT_EQ(r.code, c.code) << c.body;
      EXPECT_EQ(r.message, c.message) << c.body;
    }
  }
}

}  // namespace
}  // namespace kyv::miner
