#include "kyv/miner/round.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "kyv/miner/plot_scan.h"
#include "kyv/miner/pool_protocol.h"
#include "kyv/poc/mining.h"
#include "kyv/testing/log_capture.h"
#include "plot_fixture.h"

namespace kyv::miner {
namespace {

// Collects a round's findings and waits for its end.
struct Sink {
  // Guards best, done and stats: the callbacks write them from other threads while the test thread
  // waits.
  std::mutex mu;
  std::condition_variable cv;
  std::map<uint64_t, Found> best;  // account -> last (best) finding
  bool done = false;
  RoundStats stats;
  std::vector<std::string> lines;

  Round::OnFound OnFound() {
    return [this](const Found& f) {
      std::lock_guard lock(mu);
      auto it = best.find(f.account);
      // The comparison is strict: after a deadline of 500, a finding of 499 replaces it, while 500
      // or 600 for the same account fails the test.
      EXPECT_TRUE(it == best.end() || f.deadline < it->second.deadline) << "only improvements are reported";
      best[f.account] = f;
    };
  }
  Round::OnDone OnDone() {
    return [this](const RoundStats& s) {
      std::lock_guard lock(mu);
      done = true;
      stats = s;
      cv.notify_all();
    };
  }
  bool Wait() {
    // The predicate is checked before sleeping, so a round that ended before this call still
    // counts. After 60 seconds the result is false, so a stuck round fails the test instead of
    // hanging it.
    std::unique_lock lock(mu);
    return cv.wait_for(lock, std::chrono::seconds(60), [&] { return done; });
  }
};

// Goes through the JSON parser with the numbers quoted as strings. The scoop is not in the answer;
// it is computed from the parsed generation signature and height.
RoundParams ParamsFromPool(const std::string& sig, uint64_t height, uint64_t baseTarget) {
  auto info = ParseMiningInfo(R"({"height":")" + std::to_string(height) + R"(","generationSignature":")" + sig +
                              R"(","baseTarget":")" + std::to_string(baseTarget) + R"("})");
  EXPECT_TRUE(info.ok()) << info.message();
  return RoundParams{info->height, info->gensig, info->baseTarget, poc::ScoopNumber(info->gensig, info->height)};
}

// The published vectors, mined from one-nonce plot files through the scan
// and the round, as the miner does it.
TEST(Round, PublishedVectorsThroughTheMiner) {
  struct Vector {
    uint64_t account, nonce;
    const char* sig;
    uint64_t height, baseTarget;
    uint32_t scoop;
    uint64_t deadline;
  } vectors[] = {
      {10282355196851764065ull, 6729, "2a0757c8af2aa43b29515c872385ede31d0742b1ea29b93a1a8c38a11b8a37a0", 41189,
       18325193796ull, 30, 924072458ull},
      {7009665667967103287ull, 0, "6ec823b5fd86c4aee9f7c3453cacaf4a43296f48ede77e70060ca8225c2855d0", 500000, 70312,
       3696, 190678252334964ull},
  };
  for (const auto& v : vectors) {
    testing::TempFolder dir("vector");
    testing::WritePlot(dir / "plots", v.account, v.nonce, 1);
    const PlotSet plots = ScanPlotDirs({dir / "plots"});
    ASSERT_EQ(plots.totalBytes, 262144u);
    const RoundParams params = ParamsFromPool(v.sig, v.height, v.baseTarget);
    EXPECT_EQ(params.scoop, v.scoop);
    Logger log;
    Sink sink;
    HashPool pool(2);
    {
      Round round(params, plots.drives, RoundOptions{}, pool, log, sink.OnFound(), sink.OnDone());
      ASSERT_TRUE(sink.Wait());
    }
    ASSERT_EQ(sink.best.count(v.account), 1u);
    EXPECT_EQ(sink.best[v.account].nonce, v.nonce);
    EXPECT_EQ(sink.best[v.account].deadline, v.deadline);
    EXPECT_EQ(sink.stats.bytesRead, 64u);
  }
}

// Several files, odd nonce counts (unaligned scoop runs), chunks smaller than
// a file read by several readers at once and buffers hashed in pieces: the
// round's best per account is the brute-force best over every nonce.
TEST(Round, FindsTheBestDeadlineOfEveryAccount) {
  testing::TempFolder dir("round");
  struct Plot {
    uint64_t account, start, nonces;
  } plots[] = {{111, 0, 70}, {111, 500, 5}, {222, 10, 20}};
  for (const auto& p : plots) testing::WritePlot(dir / "p", p.account, p.start, p.nonces);
  const RoundParams params = ParamsFromPool("2a0757c8af2aa43b29515c872385ede31d0742b1ea29b93a1a8c38a11b8a37a0",
                                            41190, 1000);
  std::map<uint64_t, std::pair<uint64_t, uint64_t>> expected;  // account -> (deadline, nonce)
  for (const auto& p : plots) {
    std::vector<uint8_t> nonces(p.nonces * poc::kNonceSize);  // one nonce after the other
    poc::GenerateNonces(p.account, p.start, p.nonces, nonces.data(), poc::kNonceMajor);
    for (uint64_t n = p.start; n < p.start + p.nonces; ++n) {
      const uint8_t* scoop = nonces.data() + (n - p.start) * poc::kNonceSize + params.scoop * 64;
      const uint64_t d = poc::Deadline(poc::ScoopHit(params.gensig, scoop), 1000);
      auto [it, added] = expected.emplace(p.account, std::make_pair(d, n));
      if (!added && d < it->second.first) it->second = {d, n};
    }
  }
  const PlotSet set = ScanPlotDirs({dir / "p"});
  struct Setup {
    unsigned workers, readsInFlight, buffers;
    size_t pieceBytes;
  } setups[] = {
      {1, 1, 2, 4096},  // one read at a time, one hashing task per buffer
      {3, 3, 2, 4096},  // more readers than buffers
      {3, 4, 0, 1024},  // buffers cut into hashing pieces of 16 nonces
  };
  for (const Setup& setup : setups) {
    Logger log;
    Sink sink;
    RoundOptions options;
    options.chunkBytes = 4096;  // 64 nonces per buffer
    options.readsInFlight = setup.readsInFlight;
    options.buffersPerDrive = setup.buffers;
    options.hashPieceBytes = setup.pieceBytes;
    HashPool pool(setup.workers);
    {
      Round round(params, set.drives, options, pool, log, sink.OnFound(), sink.OnDone());
      ASSERT_TRUE(sink.Wait());
    }
    for (const auto& [account, best] : expected) {
      EXPECT_EQ(sink.best[account].deadline, best.first) << account << " with " << setup.readsInFlight << " readers";
      EXPECT_EQ(sink.best[account].nonce, best.second) << account << " with " << setup.readsInFlight << " readers";
    }
    EXPECT_EQ(sink.stats.bytesRead, (70u + 5u + 20u) * 64u);
  }
}

TEST(Round, UnreadableFileIsLoggedAndSkipped) {
  testing::TempFolder dir("fault");
  testing::WritePlot(dir / "p", 5, 0, 2);
  testing::WritePlot(dir / "p", 6, 0, 1);
  const PlotSet set = ScanPlotDirs({dir / "p"});
  // Both files are on one drive, so the failed read of the first must not keep the round from the
  // second.
  ASSERT_EQ(set.drives.at(0).size(), 2u);
  // The set was built before the cut, so the round still takes the file for a plot of two nonces.
  std::filesystem::resize_file(dir / "p/5_0_2", 1000);  // truncated after the scan
  kyv::testing::LogCapture capture;
  Logger log;
  log.AddSink(capture.Sink());
  Sink sink;
  RoundParams params = ParamsFromPool("6ec823b5fd86c4aee9f7c3453cacaf4a43296f48ede77e70060ca8225c2855d0", 1, 1);
  HashPool pool(1);
  {
    Round round(params, set.drives, RoundOptions{}, pool, log, sink.OnFound(), sink.OnDone());
    ASSERT_TRUE(sink.Wait());
  }
  EXPECT_EQ(sink.best.count(5), 0u);
  EXPECT_EQ(sink.best.count(6), 1u);
  const std::vector<std::string> lines = capture.Messages();
  // Exactly one line: the fault is logged once, and nothing else in the round reaches the sink.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("5_0_2"), std::string::npos) << lines[0];
}

TEST(Round, AbandonStopsWithoutFinishing) {
  testing::TempFolder dir("abandon");
  testing::WritePlot(dir / "p", 7, 0, 64);
  PlotSet set = ScanPlotDirs({dir / "p"});
  // The same file many times over, and the first finding holds its hashing
  // thread until the round is abandoned: the round is under way and cannot
  // have finished when Abandon comes.
  auto files = set.drives.at(0);
  // Inserts from a copy, since a vector must not be given iterators into itself. One file becomes
  // 2001 entries.
  for (int i = 0; i < 2000; ++i) set.drives[0].insert(set.drives[0].end(), files.begin(), files.end());
  Logger log;
  Sink sink;
  std::mutex mu;
  std::condition_variable cv;
  bool found = false, abandoned = false;
  auto onFound = [&](const Found&) {
    std::unique_lock lock(mu);
    found = true;
    cv.notify_all();
    // Waiting releases mu, so the test thread can see found and later set abandoned. Findings that
    // come after that pass straight through.
    cv.wait(lock, [&] { return abandoned; });
  };
  RoundOptions options;
  options.chunkBytes = 4096;
  options.directIo = false;
  RoundParams params = ParamsFromPool("6ec823b5fd86c4aee9f7c3453cacaf4a43296f48ede77e70060ca8225c2855d0", 2, 1);
  HashPool pool(2);
  std::chrono::steady_clock::time_point start;
  {
    Round round(params, set.drives, options, pool, log, onFound, sink.OnDone());
    {
      std::unique_lock lock(mu);
      ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return found; }));
    }
    start = std::chrono::steady_clock::now();
    // The finding callback is still blocked here and is let go only afterwards, so an Abandon that
    // waited for it would never return.
    round.Abandon();
    {
      std::lock_guard lock(mu);
      abandoned = true;
      cv.notify_all();
    }
  }
  // Measured after the block, so the five seconds cover the round's destructor as well as Abandon.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(sink.done);
}

TEST(Round, NoPlotsFinishesAtOnce) {
  Logger log;
  Sink sink;
  HashPool pool(1);
  Round round(RoundParams{}, {}, RoundOptions{}, pool, log, sink.OnFound(), sink.OnDone());
  ASSERT_TRUE(sink.Wait());
  EXPECT_EQ(sink.stats.bytesRead, 0u);
  EXPECT_TRUE(round.Done());
}

}  // namespace
}  // namespace kyv::miner
