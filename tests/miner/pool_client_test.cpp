/*
 * Runs the pool client and the submitter against a local fake pool that records requests and gives
 * prepared answers. The client tests go from splitting the URL, through the requests and headers
 * that are sent, to the error for a port where nobody listens. The submitter test offers found
 * deadlines and judges the outcome by the log lines alone.
 */
#include "kyv/miner/pool_client.h"

#include <gtest/gtest.h>

#include "fake_pool.h"
#include "kyv/miner/submitter.h"
#include "kyv/testing/log_capture.h"

namespace kyv::miner {
namespace {

using testing::FakePool;
using testing::Reply;

constexpr const char* kInfo =
    R"({"height":"42","generationSignature":"6ec823b5fd86c4aee9f7c3453cacaf4a43296f48ede77e70060ca8225c2855d0","baseTarget":"70312","targetDeadline":"1000"})";

TEST(PoolUrl, Splits) {
  struct Case {
    const char* url;
    const char* base;
    const char* path;
  } ok[] = {
      {"http://localhost:3332", "http://localhost:3332", ""},
      {"HTTPS://pool.example/", "https://pool.example", ""},
      {"http://10.0.0.1:8080/pool/a/?x=1", "http://10.0.0.1:8080", "/pool/a"},
      {"http://[::1]:3332", "http://[::1]:3332", ""},
  };
  for (const auto& c : ok) {
    auto e = ParsePoolUrl(c.url);
    ASSERT_TRUE(e.ok()) << c.url << ": " << e.message();
    EXPECT_EQ(e->schemeHostPort, c.base);
    EXPECT_EQ(e->basePath, c.path);
  }
  // In turn: no scheme, a scheme other than http or https, no host, a port without a host, and
  // nothing at all.
  for (const char* bad : {"localhost:3332", "ftp://x", "http://", "http://:80", ""})
    EXPECT_FALSE(ParsePoolUrl(bad).ok()) << bad;
}

TEST(PoolClient, SendsUserAgentAlwaysAndProxyHeadersWhenAsked) {
  FakePool pool;
  pool.OnMiningInfo(Reply(200, kInfo));
  pool.OnSubmit(Reply(200, R"({"result":"success","deadline":5})"));
  pool.Listen();
  for (bool proxy : {false, true}) {
    // The added slash must not reach the request path, which is expected to start with "/burst"
    // and not "//burst".
    auto client = PoolClient::Create(pool.url() + "/", ClientIdentity{proxy, "rig-7"});
    ASSERT_TRUE(client.ok());
    (*client)->SetCapacityGiB(12);
    auto info = (*client)->GetMiningInfo();
    ASSERT_TRUE(info.ok()) << info.message();
    EXPECT_EQ(info->height, 42u);
    auto reply = (*client)->SubmitNonce(1, 2, 42, 5, "1_0_8");
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(reply->kind, SubmitReply::Kind::kAccepted);
  }
  const auto seen = pool.Seen();
  // Two clients send two requests each: 0 and 1 come from the one without proxy headers, 2 and 3
  // from the one with them. Even indexes are mining info, odd ones submissions.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].path, "/burst?accountId=1&blockheight=42&deadline=5&nonce=2&requestType=submitNonce");
  for (size_t i = 0; i < 4; ++i) {
    const auto& h = seen[i].headers;
    EXPECT_EQ(h.find("User-Agent")->second, PoolClient::UserAgent());
    EXPECT_EQ(h.count("X-Miner"), i < 2 ? 0u : 1u);
    EXPECT_EQ(h.count("X-Capacity"), i < 2 ? 0u : 1u);
    EXPECT_EQ(h.count("X-Minername"), i < 2 ? 0u : 1u);
  }
  EXPECT_EQ(seen[2].headers.find("X-Capacity")->second, "12");
  EXPECT_EQ(seen[2].headers.find("X-Minername")->second, "rig-7");
  // Mining info concerns no particular plot file, so the header is expected on the submission
  // only.
  EXPECT_EQ(seen[2].headers.count("X-Plotfile"), 0u);
  EXPECT_EQ(seen[3].headers.find("X-Plotfile")->second, "1_0_8");
}

TEST(PoolClient, NoPoolIsAnUnreachableError) {
  auto client = PoolClient::Create("http://127.0.0.1:" + std::to_string(testing::ClosedPort()), ClientIdentity{});
  ASSERT_TRUE(client.ok());
  auto info = (*client)->GetMiningInfo();
  ASSERT_FALSE(info.ok());
  EXPECT_EQ(info.error().code, kPoolUnreachable);
}

// Only improvements below the target go out; a rate-limited submission is
// retried; refusals are one line with code and message.
TEST(Submitter, SubmitsImprovementsRetriesAndLogsRefusals) {
  FakePool pool;
  // The handler runs on the fake pool's own threads, so the counter needs the lock.
  std::mutex mu;
  int submits = 0;
  pool.OnSubmit([&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mu);
    ++submits;
    // The first request gets 429 whatever it carries, so nonce 10 must be sent again before it can
    // be accepted.
    if (submits == 1) {
      res.status = 429;
    } else if (req.get_param_value("accountId") == "9") {
      res.set_content(R"({"errorCode":"1005","errorDescription":"Submitted on wrong height"})", "application/json");
    } else {
      res.set_content(R"({"result":"success","deadline":)" + req.get_param_value("deadline") + "}",
                      "application/json");
    }
  });
  pool.Listen();
  kyv::testing::LogCapture lines;
  Logger log;
  log.AddSink(lines.Sink());
  // A 429 is still an answer from the pool, so this latch should report no outage; the exact count
  // of three lines below would expose one.
  FaultLatch network(log, "outage resolved.");
  {
    auto client = PoolClient::Create(pool.url(), ClientIdentity{});
    ASSERT_TRUE(client.ok());
    // The submitter lives only in this inner block. It is destroyed before the lines are compared,
    // so whatever it logs while ending is counted too.
    Submitter submitter(std::move(*client), log, network);
    // Height 42 with target 1000: of the offers below, only deadline 500 for account 1 and
    // deadline 7 for account 9 should go out.
    submitter.NewRound(42, 1000);
    submitter.Offer(Found{42, 1, 10, 500, "1_0_8", "/plots/a/1_0_8"});
    submitter.Offer(Found{42, 1, 11, 600, "1_0_8", "/plots/a/1_0_8"});   // worse: dropped
    submitter.Offer(Found{42, 1, 12, 1000, "1_0_8", "/plots/a/1_0_8"});  // not below the target
    submitter.Offer(Found{41, 1, 13, 1, "1_0_8", "/plots/a/1_0_8"});     // another round
    submitter.Offer(Found{42, 9, 14, 7, "9_0_8", "/plots/b/9_0_8"});
    // Waits at most about 5 seconds (500 times 10 ms) for the three lines and leaves early once
    // they are there. A timeout is not reported here but by the size check after the block.
    for (int i = 0; i < 500; ++i) {
      const auto got = lines.Texts();
      if (got.size() >= 3) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  const auto got = lines.Texts();
  ASSERT_EQ(got.size(), 3u);
  // `rfind` with position 0 is a prefix test, so the rest of the busy line is left open.
  EXPECT_EQ(got[0].rfind("WARN pool busy: code=429", 0), 0u) << got[0];
  EXPECT_EQ(got[1], "INFO deadline accepted: account=1, nonce=10, deadline=500");
  EXPECT_EQ(got[2],
            "ERROR deadline refused: account=9, nonce=14, deadline=7, file=/plots/b/9_0_8, code=1005, "
            "message=Submitted on wrong height");
}

}  // namespace
}  // namespace kyv::miner
