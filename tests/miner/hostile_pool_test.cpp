// The pool client and submitter against a pool that answers slowly, endlessly,
// too much, not at all, or breaks the connection.
#include <gtest/gtest.h>

#include <atomic>

#include "hostile_pool.h"
#include "kyv/miner/pool_client.h"
#include "kyv/miner/submitter.h"
#include "log_lines.h"

namespace kyv::miner {
namespace {

using namespace std::chrono_literals;
using testing::Answer;
using testing::HostilePool;
using testing::Whole;
using Clock = std::chrono::steady_clock;

constexpr const char* kInfo =
    R"({"height":"42","generationSignature":"6ec823b5fd86c4aee9f7c3453cacaf4a43296f48ede77e70060ca8225c2855d0","baseTarget":"70312"})";

std::unique_ptr<PoolClient> Client(const std::string& url, std::chrono::milliseconds exchange = 10s) {
  auto c = PoolClient::Create(url, ClientIdentity{}, PoolLimits{exchange, kPoolAnswerLimit});
  EXPECT_TRUE(c.ok()) << c.message();
  return c ? std::move(*c) : nullptr;
}

Answer Endless(std::string head, std::string piece, std::chrono::milliseconds pace = 0ms) {
  Answer a;
  a.head = std::move(head);
  a.piece = std::move(piece);
  a.endless = true;
  a.pace = pace;
  return a;
}

Answer Mode(Answer::Mode mode) {
  Answer a;
  a.mode = mode;
  return a;
}

// Each byte arrives well within any per-read time-out; only a deadline on the
// whole exchange ends these. Past it, the request fails with one message.
TEST(HostilePool, SlowAnswersEndAtTheExchangeDeadline) {
  Answer slowBody;
  slowBody.head = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n";
  slowBody.piece = " ";
  slowBody.pieces = 1000;
  slowBody.pace = 20ms;
  const struct {
    const char* name;
    Answer answer;
  } cases[] = {
      {"no byte at all", Mode(Answer::Mode::kStall)},
      {"a header that never ends, byte by byte", Endless("HTTP/1.1 200 OK\r\nX-Slow: ", "a", 20ms)},
      {"a body byte by byte", slowBody},
      {"endless chunks, byte by byte", Endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "1\r\na\r\n", 5ms)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostilePool pool([&](const std::string&, const std::string&) { return c.answer; });
    auto client = Client(pool.url(), 400ms);
    ASSERT_TRUE(client);
    for (const std::string kind : {"getMiningInfo", "submitNonce"}) {
      const auto start = Clock::now();
      Error error;
      if (kind == "getMiningInfo") {
        auto r = client->GetMiningInfo();
        ASSERT_FALSE(r.ok());
        error = r.error();
      } else {
        auto r = client->SubmitNonce(1, 2, 42, 5, "1_0_8");
        ASSERT_FALSE(r.ok());
        error = r.error();
      }
      const auto took = Clock::now() - start;
      EXPECT_GE(took, 400ms);
      EXPECT_LT(took, 3s);
      EXPECT_EQ(error.code, kPoolUnreachable);
      EXPECT_EQ(error.message, kind + ": cannot reach the pool at " + pool.url() +
                                   ": timed out after 400 ms");
    }
  }
}

// A connect that never completes, and a TLS handshake that the pool never
// answers, end at the deadline too.
TEST(HostilePool, StalledConnectAndHandshakeEndAtTheExchangeDeadline) {
  testing::FullListener full;
  HostilePool silent([](const std::string&, const std::string&) { return Mode(Answer::Mode::kStall); });
  std::string https = silent.url();
  https.replace(0, 4, "https");
  for (const std::string& url : {full.url(), https}) {
    SCOPED_TRACE(url);
    auto client = Client(url, 400ms);
    ASSERT_TRUE(client);
    const auto start = Clock::now();
    auto info = client->GetMiningInfo();
    const auto took = Clock::now() - start;
    EXPECT_GE(took, 400ms);
    EXPECT_LT(took, 3s);
    EXPECT_EQ(info.message(), "getMiningInfo: cannot reach the pool at " + url + ": timed out after 400 ms");
  }
}

// Both requests refuse the pool's answer as too large, soon, and without
// reading much of it.
void ExpectRefusedAsTooLarge(const Answer& answer) {
  HostilePool pool([&](const std::string&, const std::string&) { return answer; });
  auto client = Client(pool.url());
  ASSERT_TRUE(client);
  const auto start = Clock::now();
  auto info = client->GetMiningInfo();
  ASSERT_FALSE(info.ok());
  EXPECT_EQ(info.error().code, kPoolBadAnswer);
  EXPECT_EQ(info.message(), "getMiningInfo: the pool's answer is too large (" + pool.url() + ")");
  auto reply = client->SubmitNonce(1, 2, 42, 5, "1_0_8");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.message(), "submitNonce: the pool's answer is too large (" + pool.url() + ")");
  EXPECT_LT(Clock::now() - start, 5s);
  EXPECT_LT(pool.BytesSent(), uint64_t{32} << 20);  // what the sockets' buffers hold, not 100 MB or more
}

// A huge, endless or close-delimited body is not read past the limit; an
// answer of exactly the limit is still read.
TEST(HostilePool, AnswersPastTheSizeLimitAreRefusedUnread) {
  Answer huge;
  huge.head = "HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\n\r\n";
  huge.piece = std::string(65536, ' ');
  huge.pieces = 1600;
  Answer unframed = Endless("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", std::string(65536, ' '));
  const std::string chunk(4096, ' ');
  const struct {
    const char* name;
    Answer answer;
  } cases[] = {
      {"100 MB with a length", huge},
      {"endless chunks", Endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "1000\r\n" + chunk + "\r\n")},
      {"endless body without a length", unframed},
      {"one byte past the limit", Whole(200, std::string(kPoolAnswerLimit + 1 - std::string(kInfo).size(), ' ') + kInfo)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefusedAsTooLarge(c.answer);
  }
  HostilePool pool([&](const std::string&, const std::string&) {
    return Whole(200, std::string(kPoolAnswerLimit - std::string(kInfo).size(), ' ') + kInfo);
  });
  auto client = Client(pool.url());
  ASSERT_TRUE(client);
  auto info = client->GetMiningInfo();
  ASSERT_TRUE(info.ok()) << info.message();
  EXPECT_EQ(info->height, 42u);
}

// The status line and headers are bounded too: headers that never end are
// refused the same way.
TEST(HostilePool, EndlessHeadersAreRefusedUnread) {
  ExpectRefusedAsTooLarge(Endless("HTTP/1.1 200 OK\r\n", "X-Flood: " + std::string(100, 'a') + "\r\n"));
}

// Error texts name the request, the URL and the cause.
TEST(HostilePool, FailuresNameTheirCause) {
  int closedPort = 0;
  {
    HostilePool gone([](const std::string&, const std::string&) { return Answer{}; });
    closedPort = std::stoi(gone.url().substr(gone.url().rfind(':') + 1));
  }
  const std::string closedUrl = "http://127.0.0.1:" + std::to_string(closedPort);
  {
    auto client = Client(closedUrl);
    ASSERT_TRUE(client);
    auto info = client->GetMiningInfo();
    EXPECT_EQ(info.message(), "getMiningInfo: cannot reach the pool at " + closedUrl + ": connection refused");
  }
  {
    // A name with an empty label: the resolver refuses it without asking
    // any server.
    auto client = Client("http://x..invalid:3332");
    ASSERT_TRUE(client);
    auto info = client->GetMiningInfo();
    EXPECT_EQ(info.message(), "getMiningInfo: cannot reach the pool at http://x..invalid:3332: host name not found");
  }
  const struct {
    Answer::Mode mode;
    const char* cause;
  } cases[] = {
      {Answer::Mode::kReset, "connection reset"},
      {Answer::Mode::kClose, "connection closed before the whole answer"},
      {Answer::Mode::kStall, "timed out after 300 ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause);
    HostilePool pool([&](const std::string&, const std::string&) { return Mode(c.mode); });
    auto client = Client(pool.url() + "/pool/", 300ms);
    ASSERT_TRUE(client);
    auto reply = client->SubmitNonce(1, 2, 42, 5, "1_0_8");
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error().code, kPoolUnreachable);
    EXPECT_EQ(reply.message(), "submitNonce: cannot reach the pool at " + pool.url() + "/pool: " + c.cause);
  }
}

// A submission of an old round stuck without an answer (well within its
// deadline) neither delays the new round's nor lets the old round's other
// pending deadlines out; the cancelled one leaves no line.
TEST(HostilePool, NewRoundDoesNotWaitBehindAStuckSubmission) {
  HostilePool pool([](const std::string& type, const std::string& target) {
    if (type == "submitNonce" && target.find("blockheight=1&") != std::string::npos) return Mode(Answer::Mode::kStall);
    return Whole(200, R"({"result":"success"})");
  });
  auto* lines = new testing::LogLines;
  Logger log;
  log.AddSink(std::unique_ptr<LogSink>(lines));
  FaultLatch network(log, "submitNonce: outage resolved.");
  const auto start = Clock::now();
  {
    Submitter submitter(Client(pool.url(), 60s), log, network);
    submitter.NewRound(1, std::nullopt);
    submitter.Offer(Found{1, 7, 10, 500, "7_0_8", "/plots/7_0_8"});
    for (int i = 0; i < 500 && pool.Targets().empty(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(pool.Targets().size(), 1u);
    submitter.Offer(Found{1, 8, 11, 600, "8_0_8", "/plots/8_0_8"});  // pending behind the stuck one
    submitter.NewRound(2, std::nullopt);
    submitter.Offer(Found{2, 7, 12, 700, "7_0_8", "/plots/7_0_8"});
    ASSERT_TRUE(lines->WaitFor("INFO deadline accepted: account=7, nonce=12, deadline=700"));
  }
  EXPECT_LT(Clock::now() - start, 5s);
  const auto targets = pool.Targets();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_NE(targets[1].find("accountId=7&nonce=12&blockheight=2"), std::string::npos) << targets[1];
  EXPECT_EQ(lines->Get(), std::vector<std::string>{"INFO deadline accepted: account=7, nonce=12, deadline=700"});
}

// What the pool says reaches the log escaped: it can neither break the line
// nor pose as one of the miner's own values.
TEST(HostilePool, PoolTextsAreEscapedInTheLog) {
  HostilePool pool([](const std::string& type, const std::string&) {
    if (type == "submitNonce")
      return Whole(200, "{\"errorCode\":7,\"errorDescription\":\"height=31337, total capacity=999 PiB\\u001b[2J\\n\"}");
    return Whole(200, "{\"error\":\"bad\\r\\nnew block: height=9\"}\xff");
  });
  auto* lines = new testing::LogLines;
  Logger log;
  log.AddSink(std::unique_ptr<LogSink>(lines));
  FaultLatch network(log, "");
  {
    Submitter submitter(Client(pool.url()), log, network);
    submitter.NewRound(42, std::nullopt);
    submitter.Offer(Found{42, 1, 2, 3, "1_0_8", "/plots/1_0_8"});
    ASSERT_TRUE(lines->WaitFor("deadline refused"));
  }
  EXPECT_EQ(lines->Get()[0],
            "ERROR deadline refused: account=1, nonce=2, deadline=3, file=/plots/1_0_8, code=7, message=height\\x3d31337, "
            "total capacity\\x3d999 PiB\\x1b[2J\\x0a");
  auto info = Client(pool.url())->GetMiningInfo();
  EXPECT_EQ(info.message(), "malformed mining info: {\"error\":\"bad\\x5cr\\x5cnnew block: height\\x3d9\"}\\xff");
}

}  // namespace
}  // namespace kyv::miner
