// kyv-mine.exe under wine against kyv-pool over https, driven from the host:
// the Windows pool serves http only, so the host's kyv-pool serves https
// here, with certificates for localhost made at test time. The test's CA is
// trusted for this test only: imported into the wine prefix's user root
// store (HKCU's SystemCertificates\Root, which WinHTTP's chain check reads
// together with the machine's) and deleted again at the end. Plots come from
// kyv-plot.exe.
//
// Run from the Windows build's ctest with KYV_WINE (the wine program),
// KYV_WINDOWS_BIN (the folder of kyv-mine.exe and kyv-plot.exe) and
// WINEPREFIX set; without them the test is skipped.
// g++ 12 warns falsely inside <regex> when built with sanitizers.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include "kyv/platform/system.h"
#include "plot_fixture.h"
#include "program_fixture.h"
#include "tls_fixture.h"

namespace kyv::miner {
namespace {

using testing::CountMatching;
using testing::Program;

std::optional<std::string> Env(const char* name) {
  std::optional<std::string> v = platform::GetEnvironmentVariable(name);
  return v && !v->empty() ? v : std::nullopt;
}

// A host path as the Windows programs see it (wine's Z: drive is /).
std::string WinePath(const std::filesystem::path& p) {
  std::string s = "Z:" + p.string();
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

// The registry key of a certificate in the user's root store, and the value
// WinHTTP's chain check reads there: the serialized certificate (one
// property, CERT_CERT_PROP_ID = 32, holding the DER bytes). Not the machine
// root store: wine's crypt32 rewrites that one from the host's trusted
// certificates whenever a process first opens it, and newer versions delete
// every other entry there, so a CA written there can be gone before the
// miner's first handshake. The user's store is left alone.
struct RootEntry {
  std::string key;
  std::string regFileText;
};

RootEntry RootStoreEntry(const std::string& caPem) {
  RootEntry entry;
  FILE* f = std::fopen(caPem.c_str(), "rb");
  EXPECT_NE(f, nullptr) << caPem;
  if (f == nullptr) return entry;
  X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr);
  std::fclose(f);
  EXPECT_NE(cert, nullptr);
  if (cert == nullptr) return entry;
  unsigned char* der = nullptr;
  const int derSize = i2d_X509(cert, &der);
  unsigned char sha1[EVP_MAX_MD_SIZE];
  unsigned sha1Size = 0;
  X509_digest(cert, EVP_sha1(), sha1, &sha1Size);
  X509_free(cert);

  char hex[4];
  std::string thumbprint;
  for (unsigned i = 0; i < sha1Size; ++i) {
    std::snprintf(hex, sizeof hex, "%02X", sha1[i]);
    thumbprint += hex;
  }
  entry.key = "HKEY_CURRENT_USER\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\" + thumbprint;
  std::vector<unsigned char> blob = {32, 0, 0, 0, 1, 0, 0, 0};
  for (int i = 0; i < 4; ++i) blob.push_back(static_cast<unsigned char>(derSize >> (8 * i)));
  blob.insert(blob.end(), der, der + derSize);
  OPENSSL_free(der);
  std::string bytes;
  for (unsigned char b : blob) {
    std::snprintf(hex, sizeof hex, "%02x", b);
    bytes += (bytes.empty() ? "" : ",") + std::string(hex);
  }
  entry.regFileText = "REGEDIT4\r\n\r\n[" + entry.key + "]\r\n\"Blob\"=hex:" + bytes + "\r\n";
  return entry;
}

// The CA in the prefix's root store for the life of the object.
class TrustedForThisTest {
 public:
  TrustedForThisTest(const std::string& wine, const std::filesystem::path& dir, const std::string& caPem)
      : wine_(wine), entry_(RootStoreEntry(caPem)) {
    const auto reg = dir / "ca.reg";
    std::ofstream(reg, std::ios::binary) << entry_.regFileText;
    Program import(wine_, {"reg", "import", WinePath(reg)});
    EXPECT_EQ(import.Wait(), 0) << "cannot import the test CA into the wine prefix";
  }
  ~TrustedForThisTest() {
    Program remove(wine_, {"reg", "delete", entry_.key, "/f"});
    EXPECT_EQ(remove.Wait(), 0) << "cannot remove the test CA from the wine prefix";
  }
  TrustedForThisTest(const TrustedForThisTest&) = delete;
  TrustedForThisTest& operator=(const TrustedForThisTest&) = delete;

 private:
  std::string wine_;
  RootEntry entry_;
};

class WineHttps : public ::testing::Test {
 protected:
  void SetUp() override {
    wine_ = Env("KYV_WINE").value_or("");
    bin_ = Env("KYV_WINDOWS_BIN").value_or("");
    if (wine_.empty() || bin_.empty() || !Env("WINEPREFIX"))
      GTEST_SKIP() << "needs KYV_WINE, KYV_WINDOWS_BIN and WINEPREFIX (the Windows build's ctest sets them)";
    files_ = testing::MakeTlsFiles(dir_.str());
    cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.str());
  }
  void TearDown() override {
    if (!cwd_.empty()) std::filesystem::current_path(cwd_);
  }

  // The host's pool over https with the given certificate; returns its URL.
  std::string StartPool(std::optional<Program>& pool, const std::string& cert, const std::string& key) {
    pool.emplace(KYV_POOL_PROGRAM, std::vector<std::string>{"--port", "0", "--block-time", "2", "--base-target",
                                                             "1000", "--target-deadline", "18446744073709551615",
                                                             "--tls-cert", cert, "--tls-key", key});
    EXPECT_TRUE(pool->WaitFor([](const auto& l) { return !l.empty(); }, 10));
    const auto lines = pool->Lines();
    if (lines.empty()) return "";
    const std::string port = lines[0].substr(lines[0].rfind(':') + 1);
    EXPECT_TRUE(std::regex_match(port, std::regex(R"(\d+)"))) << lines[0];
    return "https://localhost:" + port;
  }

  void WriteSettings(const std::string& url) {
    // The console pattern left out: the default one.
    std::ofstream("config.yaml") << "plot_dirs:\n  - " << WinePath(dir_ / "plots") << "\n"
                                 << "url: " << url << "\n"
                                 << "get_mining_info_interval: 200\nsend_proxy_details: true\n"
                                 << "cpu_worker_task_count: 2\n";
  }

  std::string Exe(const char* name) const { return WinePath(std::filesystem::path(bin_) / name); }

  testing::TempFolder dir_{"wine-https"};
  testing::TlsFiles files_;
  std::string wine_, bin_;
  std::filesystem::path cwd_;
};

TEST_F(WineHttps, RoundsWithTheTrustedCaAndOneLineForAnUntrustedCertificate) {
  std::filesystem::create_directories(dir_ / "plots");
  for (const char* start : {"0", "40"}) {
    Program plot(wine_, {Exe("kyv-plot.exe"), "-id", "555", "-sn", start, "-n", "40", "-t", "2", "-path",
                         WinePath(dir_ / "plots"), "-mem", "64"});
    ASSERT_EQ(plot.Wait(), 0) << (plot.Drain(), plot.Errors().empty() ? "" : plot.Errors()[0]);
  }
  TrustedForThisTest trust(wine_, std::filesystem::path(dir_.str()), files_.caCert);

  const std::string time = R"(^\d\d:\d\d:\d\d )";
  const std::regex round(time + R"(\[INFO\]  round finished: roundtime=\d+ms, speed=\d+\.\d\dMiB/s$)");
  {
    std::optional<Program> pool;
    const std::string url = StartPool(pool, files_.serverCert, files_.serverKey);
    ASSERT_FALSE(url.empty());
    WriteSettings(url);
    // Every console line ends with CR LF; Program keeps a line that ends
    // otherwise whole, and then it matches none of the patterns below.
    Program miner(wine_, {Exe("kyv-mine.exe"), "-c", "config.yaml"}, "\r\n");
    EXPECT_TRUE(miner.WaitFor([&](const auto& l) { return CountMatching(l, round) >= 3; }, 90));
    miner.Kill();
    miner.Wait();
    miner.Drain();
    const auto lines = miner.Lines();
    for (const auto& l : lines)
      EXPECT_TRUE(std::regex_search(l, std::regex(time + R"(\[INFO\]  \S)"))) << l;
    EXPECT_GE(CountMatching(lines, std::regex(time + R"(\[INFO\]  new block: height=\d+, scoop=\d+$)")), 3u);
    // The pool accepts a deadline only when it equals its recomputation.
    EXPECT_GE(CountMatching(lines, std::regex(time + R"(\[INFO\]  deadline accepted: account=555, )"
                                                     R"(nonce=\d+, deadline=\d+$)")),
              2u);
  }
  {  // A certificate nobody vouches for: one error line, no round.
    std::optional<Program> pool;
    const std::string url = StartPool(pool, files_.selfSignedCert, files_.selfSignedKey);
    ASSERT_FALSE(url.empty());
    WriteSettings(url);
    Program miner(wine_, {Exe("kyv-mine.exe"), "-c", "config.yaml"}, "\r\n");
    const std::regex error(time + R"(\[ERROR\] )");
    EXPECT_TRUE(miner.WaitFor([&](const auto& l) { return CountMatching(l, error) >= 1; }, 60));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // several more polls
    miner.Kill();
    miner.Wait();
    miner.Drain();
    const auto lines = miner.Lines();
    EXPECT_EQ(CountMatching(lines, error), 1u);
    EXPECT_EQ(CountMatching(lines, std::regex("new block: ")), 0u);
    EXPECT_EQ(CountMatching(lines, std::regex(time + R"(\[ERROR\] getMiningInfo: cannot reach the pool at )" +
                                              testing::RegexQuote(url) + R"(: the pool's certificate was refused)")),
              1u)
        << (lines.empty() ? "" : lines.back());
  }
}

}  // namespace
}  // namespace kyv::miner
