#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

#include "fake_pool.h"
#include "hostile_pool.h"
#include "kyv/testing/log_capture.h"
#include "kyv/miner/miner.h"
#include "plot_fixture.h"

namespace kyv::miner {
namespace {

using testing::FakePool;
using testing::Reply;

std::string Info(uint64_t height, const char* sig) {
  return R"({"height":)" + std::to_string(height) + R"(,"generationSignature":")" + sig + R"(","baseTarget":70312})";
}

constexpr const char* kSigA = "6ec823b5fd86c4aee9f7c3453cacaf4a43296f48ede77e70060ca8225c2855d0";
constexpr const char* kSigB = "2a0757c8af2aa43b29515c872385ede31d0742b1ea29b93a1a8c38a11b8a37a0";

// An outage is one error line and "outage resolved."; a malformed answer is
// one error line; plot directories that appear, fill or vanish between
// rounds are picked up at the next round; mining never stops.
TEST(MinerFaults, OutagesBadAnswersAndChangingDirectories) {
  testing::TempFolder dir("faults");
  const auto a = dir / "a";
  const auto b = dir / "b";
  testing::WritePlot(a, 3, 0, 1);
  const int port = testing::ClosedPort();
  Settings settings;
  settings.url = "http://127.0.0.1:" + std::to_string(port);
  settings.getMiningInfoInterval = 20;
  settings.plotDirs = {a, b};
  settings.cpuWorkerTaskCount = 2;

  kyv::testing::LogCapture lines;
  Logger log;
  log.AddSink(lines.Sink());
  Miner miner(settings, log);
  std::thread run([&] { EXPECT_EQ(miner.Run(), 0); });

  ASSERT_TRUE(lines.WaitFor("ERROR getMiningInfo: cannot reach the pool at " + settings.url + ": connection refused"));
  EXPECT_TRUE(lines.WaitFor("path=" + b + ", files=0, size=0.0000 TiB"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // several failed polls
  {
    FakePool pool(port);
    pool.OnMiningInfo(Reply(200, "{not json"));
    pool.Listen();
    ASSERT_TRUE(lines.WaitFor("INFO getMiningInfo: outage resolved."));
    ASSERT_TRUE(lines.WaitFor("ERROR malformed mining info"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    pool.OnMiningInfo(Reply(200, Info(500000, kSigA)));
    ASSERT_TRUE(lines.WaitFor("INFO new block: height=500000, scoop=3696"));
    ASSERT_TRUE(lines.WaitFor("INFO round finished: roundtime="));

    // A plot finished in b, and a gone: the next round mines b's file only.
    testing::WritePlot(b, 4, 0, 2);
    std::filesystem::remove_all(a);
    pool.OnMiningInfo(Reply(200, Info(41189, kSigB)));
    ASSERT_TRUE(lines.WaitFor("INFO new block: height=41189, scoop=30"));
    ASSERT_TRUE(lines.WaitFor("round finished: roundtime=", 2));
    EXPECT_EQ(lines.Count("WARN plot directory not found: " + a), 1u);
    EXPECT_EQ(lines.Count("INFO path=" + b + ", files=1, size=0.0000 TiB"), 1u);
    EXPECT_EQ(lines.Count("INFO plot files loaded: total drives=1, total capacity=0.0000 TiB"), 2u);  // at start and after the change
    miner.Stop();
    run.join();
  }
  EXPECT_EQ(lines.Count("cannot reach the pool"), 1u);
  EXPECT_EQ(lines.Count("outage resolved."), 1u);
  EXPECT_EQ(lines.Count("malformed mining info"), 1u);
  EXPECT_EQ(lines.Count("new block:"), 2u);
}

// A quick miner over the folders against a scripted pool, until the test
// ends; the plain form makes one small plot in its folder first.
struct MinerRun {
  MinerRun(const std::string& url, const std::filesystem::path& plots, PoolLimits limits = {})
      : MinerRun(MakeSettings(url, {plots.string()}), limits, 3) {}
  MinerRun(Settings settings, PoolLimits limits = {}, uint64_t plotAccount = 0)
      : miner(WithPlot(std::move(settings), plotAccount), log, limits) {
    log.AddSink(lines.Sink());
    thread = std::thread([this] { miner.Run(); });
  }
  ~MinerRun() {
    miner.Stop();
    thread.join();
  }
  static Settings MakeSettings(const std::string& url, std::vector<std::string> dirs) {
    Settings s;
    s.url = url;
    s.getMiningInfoInterval = 20;
    s.plotDirs = std::move(dirs);
    s.cpuWorkerTaskCount = 2;
    return s;
  }
  static Settings WithPlot(Settings s, uint64_t account) {
    if (account != 0) testing::WritePlot(s.plotDirs.front(), account, 0, 4);
    return s;
  }
  kyv::testing::LogCapture lines;
  Logger log;
  Miner miner;
  std::thread thread;
};

// Many unusable (empty) plot files over several rounds: each is warned about
// once, not again when something else in the folders changes, and again
// when that file itself changes.
TEST(MinerFaults, UnusableFilesAreWarnedOnceUntilTheyChange) {
  constexpr int kEmpty = 300;
  testing::TempFolder dir("warn-once");
  const auto a = dir / "a";
  const auto b = dir / "b";
  testing::WritePlot(a, 3, 0, 1);
  std::filesystem::create_directories(b);
  for (int i = 0; i < kEmpty; ++i) std::ofstream(a + "/9_" + std::to_string(i) + "_1");
  const std::string warning = "WARN skipping plot file " + a + "/9_";
  FakePool pool;
  pool.OnMiningInfo(Reply(200, Info(500000, kSigA)));
  pool.Listen();
  MinerRun run(MinerRun::MakeSettings("http://127.0.0.1:" + std::to_string(pool.port()), {a, b}));
  const kyv::testing::LogCapture& lines = run.lines;

  ASSERT_TRUE(lines.WaitFor("INFO round finished: roundtime="));
  EXPECT_EQ(lines.Count(warning), static_cast<size_t>(kEmpty));
  // Another folder changes: the capacity lines come again, the warnings not.
  testing::WritePlot(b, 4, 0, 1);
  pool.OnMiningInfo(Reply(200, Info(500001, kSigB)));
  ASSERT_TRUE(lines.WaitFor("INFO round finished: roundtime=", 2));
  EXPECT_EQ(lines.Count("INFO path=" + b + ", files=1"), 1u);
  EXPECT_EQ(lines.Count(warning), static_cast<size_t>(kEmpty));
  // One of the empty files changes: that one is warned about again.
  std::ofstream(a + "/9_7_1") << "x";
  pool.OnMiningInfo(Reply(200, Info(500002, kSigA)));
  ASSERT_TRUE(lines.WaitFor("INFO round finished: roundtime=", 3));
  EXPECT_EQ(lines.Count(warning), static_cast<size_t>(kEmpty) + 1);
  EXPECT_EQ(lines.Count(warning + "7_1: 1 bytes"), 1u);
}

size_t CountTargets(testing::HostilePool& pool, const std::string& fragment) {
  size_t n = 0;
  for (const auto& t : pool.Targets()) n += t.find(fragment) != std::string::npos;
  return n;
}

// getMiningInfo answered a byte at a time: one line when the exchange's
// deadline passes, then the miner polls on and recovers.
TEST(MinerFaults, SlowPoolIsOneLineAndTheMinerRecovers) {
  testing::TempFolder dir("slow");
  std::atomic<int> polls{0};
  testing::HostilePool pool([&](const std::string& type, const std::string&) {
    if (type == "getMiningInfo" && polls++ < 2) {
      testing::Answer a;
      a.head = "HTTP/1.1 200 OK\r\nX-Slow: ";
      a.piece = "a";
      a.endless = true;
      a.pace = std::chrono::milliseconds(20);
      return a;
    }
    return testing::Whole(200, Info(500000, kSigA));
  });
  MinerRun run(pool.url(), dir / "p", PoolLimits{std::chrono::milliseconds(300), kPoolAnswerLimit});
  ASSERT_TRUE(run.lines.WaitFor("INFO new block: height=500000"));
  EXPECT_EQ(run.lines.Count("ERROR getMiningInfo: cannot reach the pool at " + pool.url() + ": timed out after 300 ms"),
            1u);
  EXPECT_EQ(run.lines.Count("INFO getMiningInfo: outage resolved."), 1u);
}

// A round whose base target is 0 is one error line and is not mined; the
// next good round is.
TEST(MinerFaults, BaseTargetZeroIsRefusedAndNotMined) {
  testing::TempFolder dir("base0");
  std::atomic<bool> zero{true};
  testing::HostilePool pool([&](const std::string& type, const std::string&) {
    if (type == "submitNonce") return testing::Whole(200, R"({"result":"success"})");
    std::string info = Info(500000, kSigA);
    if (zero) info.replace(info.find("70312"), 5, "0");
    return testing::Whole(200, info);
  });
  MinerRun run(pool.url(), dir / "p");
  ASSERT_TRUE(run.lines.WaitFor("ERROR mining info refused: baseTarget is 0, the round is not mined"));
  for (int i = 0; i < 500 && CountTargets(pool, "getMiningInfo") < 10; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(run.lines.Count("mining info refused"), 1u);
  EXPECT_EQ(run.lines.Count("new block"), 0u);
  EXPECT_EQ(CountTargets(pool, "submitNonce"), 0u);
  zero = false;
  ASSERT_TRUE(run.lines.WaitFor("INFO new block: height=500000, scoop=3696"));
  ASSERT_TRUE(run.lines.WaitFor("INFO deadline accepted: account=3"));
}

// getMiningInfo works while every submitNonce connection is reset: one line
// for the submissions' outage, none for getMiningInfo, and no line at all
// between retries; the first accepted submission resolves it.
TEST(MinerFaults, SubmissionOutageIsTrackedApartFromMiningInfo) {
  testing::TempFolder dir("reset");
  std::atomic<bool> reset{true};
  testing::HostilePool pool([&](const std::string& type, const std::string&) {
    if (type != "submitNonce") return testing::Whole(200, Info(500000, kSigA));
    if (!reset) return testing::Whole(200, R"({"result":"success"})");
    testing::Answer a;
    a.mode = testing::Answer::Mode::kReset;
    return a;
  });
  MinerRun run(pool.url(), dir / "p");
  for (int i = 0; i < 500 && CountTargets(pool, "submitNonce") < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(CountTargets(pool, "submitNonce"), 2u);  // the first try and one retry, 1 s apart
  reset = false;
  ASSERT_TRUE(run.lines.WaitFor("INFO deadline accepted: account=3"));
  EXPECT_EQ(run.lines.Count("ERROR submitNonce: cannot reach the pool at " + pool.url() + ": connection reset"), 1u);
  EXPECT_EQ(run.lines.Count("cannot reach the pool"), 1u);
  EXPECT_EQ(run.lines.Count("INFO submitNonce: outage resolved."), 1u);
  EXPECT_EQ(run.lines.Count("outage resolved."), 1u);
}

TEST(MinerFaults, UnusableUrlEndsRunWithStatusOne) {
  Settings settings;
  settings.url = "gopher://example";
  Logger log;
  EXPECT_EQ(Miner(settings, log).Run(), 1);
}

}  // namespace
}  // namespace kyv::miner
