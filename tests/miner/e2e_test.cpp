// The miner against the test pool, in one process: a few rounds over small
// plots; every accepted deadline is the pool's own recomputation, and the
// best deadline of every account in every completed round reached the pool.
// g++ 12 warns falsely inside <regex> when built with sanitizers.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "kyv/miner/miner.h"
#include "kyv/pool/pool_server.h"
#include "kyv/poc/mining.h"
#include "kyv/testing/log_capture.h"
#include "plot_fixture.h"

namespace kyv::miner {
namespace {

using nlohmann::json;

struct PlotSpec {
  const char* dir;
  uint64_t account, start, nonces;
};

TEST(EndToEnd, MinerFindsAndPoolConfirmsTheBestDeadlines) {
  testing::TempFolder dir("e2e");
  const PlotSpec plots[] = {{"d1", 100, 0, 24}, {"d1", 100, 24, 8}, {"d2", 200, 5, 16}};
  std::map<uint64_t, std::vector<uint8_t>> nonces;  // nonce number + account << 32 -> PoC2 nonce
  for (const auto& p : plots) {
    testing::WritePlot(dir / p.dir, p.account, p.start, p.nonces);
    std::vector<uint8_t> data(p.nonces * poc::kNonceSize);
    poc::GenerateNonces(p.account, p.start, p.nonces, data.data(), poc::kNonceMajor);
    for (uint64_t k = 0; k < p.nonces; ++k)
      nonces[(p.account << 32) | (p.start + k)].assign(data.begin() + k * poc::kNonceSize,
                                                       data.begin() + (k + 1) * poc::kNonceSize);
  }

  pool::PoolConfig config;
  config.blockTime = std::chrono::milliseconds(3000);
  config.baseTarget = 1000;
  config.targetDeadline = UINT64_MAX;
  config.seed = 7;
  pool::PoolState state(config);
  pool::PoolServer server(state);
  auto port = server.Bind("127.0.0.1", 0);
  ASSERT_TRUE(port.ok()) << port.message();
  std::thread serving([&] { server.Run(); });

  Settings settings;
  settings.url = "http://localhost:" + std::to_string(*port);
  settings.getMiningInfoInterval = 100;
  settings.plotDirs = {dir / "d1", dir / "d2"};
  settings.cpuWorkerTaskCount = 2;
  kyv::testing::LogCapture lines;
  Logger log;
  log.AddSink(lines.Sink());
  Miner miner(settings, log);
  std::thread mining([&] { miner.Run(); });

  auto count = [&](const std::string& prefix) {
    size_t n = 0;
    for (const auto& l : lines.Messages()) n += l.rfind(prefix, 0) == 0;
    return n;
  };
  for (int i = 0; i < 400 && count("new block:") < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  miner.Stop();
  mining.join();
  const json status = json::parse(state.StatusJson());
  server.Stop();
  serving.join();

  // Rounds the miner finished before the next block came (the submissions
  // of the last round may still have been on their way when it stopped).
  const std::regex block(R"(new block: height=(\d+), scoop=(\d+))");
  std::vector<uint64_t> completed;
  const auto all = lines.Messages();
  for (size_t i = 0; i < all.size(); ++i) {
    std::smatch m;
    if (!std::regex_match(all[i], m, block)) continue;
    bool finished = false;
    for (size_t j = i + 1; j < all.size(); ++j) {
      if (all[j].rfind("round finished: ", 0) == 0) finished = true;
      if (all[j].rfind("new block:", 0) == 0) {
        if (finished) completed.push_back(std::stoull(m[1]));
        break;
      }
    }
  }
  ASSERT_GE(completed.size(), 3u);

  std::map<uint64_t, poc::Gensig> gensigs;
  for (const auto& r : status["rounds"])
    gensigs[r["height"]] = *poc::ParseGensig(r["generationSignature"].get<std::string>());

  for (const auto& s : status["submissions"]) EXPECT_TRUE(s["accepted"].get<bool>()) << s.dump();

  // Every accepted line is the pool's recomputed deadline for that nonce.
  const std::regex accepted(R"(deadline accepted: account=(\d+), nonce=(\d+), deadline=(\d+))");
  size_t acceptedLines = 0;
  for (const auto& l : all) {
    std::smatch m;
    if (!std::regex_match(l, m, accepted)) continue;
    ++acceptedLines;
    bool found = false;
    for (const auto& s : status["submissions"])
      found |= s["accountId"] == std::stoull(m[1]) && s["nonce"] == std::stoull(m[2]) &&
               s["computedDeadline"] == std::stoull(m[3]) && s["deadline"] == std::stoull(m[3]);
    EXPECT_TRUE(found) << l;
  }
  // A new block cancels the old round's submission in flight, and so does the
  // stop: the pool may have recorded it while the miner logs nothing. So at
  // most one submission per block goes unlogged, and none is logged unseen.
  EXPECT_LE(acceptedLines, status["submissions"].size());
  EXPECT_GE(acceptedLines + count("new block:"), status["submissions"].size());

  // The best deadline of each account in each completed round was accepted.
  for (uint64_t height : completed) {
    const poc::Gensig& sig = gensigs.at(height);
    const uint32_t scoop = poc::ScoopNumber(sig, height);
    std::map<uint64_t, std::pair<uint64_t, uint64_t>> best;  // account -> (deadline, nonce)
    for (const auto& [key, data] : nonces) {
      const uint64_t d = poc::Deadline(poc::ScoopHit(sig, data.data() + scoop * 64), config.baseTarget);
      auto [it, added] = best.emplace(key >> 32, std::make_pair(d, key & 0xffffffffu));
      if (!added && d < it->second.first) it->second = {d, key & 0xffffffffu};
    }
    for (const auto& [account, b] : best) {
      bool found = false;
      for (const auto& s : status["submissions"])
        found |= s["height"] == height && s["accountId"] == account && s["nonce"] == b.second &&
                 s["computedDeadline"] == b.first;
      EXPECT_TRUE(found) << "height " << height << " account " << account << " best " << b.first;
    }
  }
}

}  // namespace
}  // namespace kyv::miner
