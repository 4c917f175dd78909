// The miner against the test pool over https, with certificates made at test
// time. The client trusts OpenSSL's default store, which the SSL_CERT_FILE
// and SSL_CERT_DIR variables replace: pointed at the test's CA and an empty
// folder, nothing of the system's store is used or changed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "kyv/miner/miner.h"
#include "kyv/pool/pool_server.h"
#include "plot_fixture.h"
#include "kyv/testing/log_capture.h"
#include "kyv/testing/scoped_env.h"
#include "tls_fixture.h"

namespace kyv::miner {
namespace {

using nlohmann::json;

struct Outcome {
  std::vector<kyv::testing::LogCapture::Line> lines;
  json status;
};

// Mines one small plot against a pool serving https with the given
// certificate until `until` holds (or 20 s pass), then `settle` longer.
template <typename Until>
Outcome MineOverHttps(const testing::TempFolder& dir, const pool::ServerTls& tls, Until until,
                      std::chrono::milliseconds settle) {
  pool::PoolConfig config;
  config.blockTime = std::chrono::milliseconds(60000);
  config.baseTarget = 1000;
  config.targetDeadline = UINT64_MAX;
  pool::PoolState state(config);
  pool::PoolServer server(state, tls);
  auto port = server.Bind("127.0.0.1", 0);
  EXPECT_TRUE(port.ok()) << port.message();
  if (!port) return {};
  std::thread serving([&] { server.Run(); });

  Settings settings;
  settings.url = "https://localhost:" + std::to_string(*port);
  settings.getMiningInfoInterval = 50;
  settings.plotDirs = {dir / "plots"};
  settings.cpuWorkerTaskCount = 1;
  kyv::testing::LogCapture lines;
  Logger log;
  log.AddSink(lines.Sink());
  Miner miner(settings, log);
  std::thread mining([&] { miner.Run(); });
  for (int i = 0; i < 400 && !until(lines); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(settle);
  miner.Stop();
  mining.join();
  Outcome out{lines.Lines(), json::parse(state.StatusJson())};
  server.Stop();
  serving.join();
  return out;
}

class Https : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WritePlot(dir_ / "plots", 77, 0, 4);
    std::filesystem::create_directories(dir_ / "no-certs");
    files_ = testing::MakeTlsFiles(dir_.str());
  }
  testing::TempFolder dir_{"https"};
  testing::TlsFiles files_;
};

TEST_F(Https, RoundOverTlsWithTheTrustedCa) {
  kyv::testing::ScopedEnv file("SSL_CERT_FILE", files_.caCert);
  kyv::testing::ScopedEnv folder("SSL_CERT_DIR", dir_ / "no-certs");
  const Outcome out = MineOverHttps(
      dir_, {files_.serverCert, files_.serverKey},
      [](const kyv::testing::LogCapture& l) { return l.Count("deadline accepted: ") > 0; },
      std::chrono::milliseconds(0));

  for (const auto& [level, text] : out.lines) EXPECT_NE(level, LogLevel::kError) << text;
  EXPECT_EQ(std::count_if(out.lines.begin(), out.lines.end(),
                          [](const auto& l) { return l.message.rfind("new block: ", 0) == 0; }),
            1);
  ASSERT_FALSE(out.status["submissions"].empty());
  for (const auto& s : out.status["submissions"]) {
    EXPECT_TRUE(s["accepted"].get<bool>()) << s.dump();
    EXPECT_EQ(s["accountId"], 77u);
  }
}

TEST_F(Https, UntrustedCertificateIsOneErrorLineAndNoSubmission) {
  kyv::testing::ScopedEnv file("SSL_CERT_FILE", files_.caCert);  // trusts the CA, which did not sign this one
  kyv::testing::ScopedEnv folder("SSL_CERT_DIR", dir_ / "no-certs");
  auto errors = [](const kyv::testing::LogCapture& l) {
    size_t n = 0;
    for (const auto& [level, text] : l.Lines()) n += level == LogLevel::kError;
    return n;
  };
  // Several polls after the first refusal: still one line for the outage.
  const Outcome out = MineOverHttps(
      dir_, {files_.selfSignedCert, files_.selfSignedKey},
      [&](const kyv::testing::LogCapture& l) { return errors(l) > 0; },
      std::chrono::milliseconds(400));

  std::vector<std::string> errorLines;
  for (const auto& [level, text] : out.lines) {
    if (level == LogLevel::kError) errorLines.push_back(text);
    EXPECT_NE(text.rfind("new block: ", 0), 0u) << text;
  }
  ASSERT_EQ(errorLines.size(), 1u);
  EXPECT_NE(errorLines[0].find("https://localhost:"), std::string::npos) << errorLines[0];
  EXPECT_NE(errorLines[0].find("certificate was refused: self-signed certificate"), std::string::npos)
      << errorLines[0];
  EXPECT_TRUE(out.status["submissions"].empty()) << out.status.dump();
}

}  // namespace
}  // namespace kyv::miner
