// kyv-mine and kyv-pool as programs: plots from kyv-plot (when it is built),
// the console layout of the default pattern character for character, the
// log file, a restart after a kill, the command line's errors, and folders
// of any name (Chinese with blanks, past MAX_PATH) from plot to deadline.
// g++ 12 warns falsely inside <regex> when built with sanitizers.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "kyv/miner/line_end.h"
#include "kyv/miner/utf8_path.h"
#include "kyv/platform/files.h"
#include "kyv/testing/ansi_text.h"
#include "kyv/testing/md5.h"
#include "kyv/testing/scoped_env.h"
#include "plot_fixture.h"
#include "program_fixture.h"

namespace kyv::miner {
namespace {

using testing::CountMatching;
using testing::Program;
using testing::RegexQuote;

// The pool of the mining rounds: a block every 2 s, every deadline taken.
const std::vector<std::string> kPoolArgs = {"--port", "0", "--block-time", "2", "--base-target", "1000",
                                            "--target-deadline", "18446744073709551615"};

// The port from the pool's first line ("... listening on http://...:PORT"),
// or "" when it printed nothing within 10 s.
std::string PoolPort(Program& pool) {
  if (!pool.WaitFor([](const auto& l) { return !l.empty(); }, 10)) return "";
  const std::string listening = pool.Lines().at(0);
  return listening.substr(listening.rfind(':') + 1);
}

void MakePlots(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  for (const char* start : {"0", "40"}) {
    Program plot(KYV_PLOT_PROGRAM, {"-id", "555", "-sn", start, "-n", "40", "-t", "2", "-path", dir.string(),
                                    "-mem", "64"}, kLineEnd);
    ASSERT_EQ(plot.Wait(), 0);
  }
}

// The folder base/names[0]/names[1]/..., made one level at a time through
// the platform layer (UTF-8, long paths).
std::string MakeFolders(const std::string& base, const std::vector<std::string>& names) {
  std::string path = base;
  for (const std::string& name : names) {
    path += "/" + name;
    const Status made = platform::CreateDirectory(path, 0755);
    EXPECT_TRUE(made.ok()) << made.message();
  }
  return path;
}

// The published 128-nonce plot of this account (the poc and plotter tests
// pin the same digest).
constexpr const char* kPublishedAccount = "11424087411148401423";
constexpr const char* kPublishedMd5 = "4f81804ea010744877163a87f56fc225";

// kyv-plot writes the published plot byte for byte into a folder whose name
// has Chinese letters and blanks, and into one whose path is past MAX_PATH
// (260 UTF-16 units), -check passes on both files, and kyv-mine, given the
// folders in a UTF-8 config.yaml, lists each with its plot and gets a
// deadline accepted by the pool, without a warning.
TEST(Binaries, PlotCheckAndMineInFoldersOfAnyName) {
  testing::TempFolder dir("names");
  const std::string chinese = MakeFolders(dir.str(), {"\xE6\x8C\x96\xE7\x9F\xBF \xE5\xB7\xA5\xE5\x85\xB7",
                                                      "\xE7\x9B\x98 1"});  // 挖矿 工具/盘 1
  const std::string deep = MakeFolders(dir.str(), {"\xE9\x95\xBF " + std::string(100, 'a'),  // 长 aaa...
                                                   std::string(100, 'b'), std::string(80, 'c')});
  ASSERT_GT(deep.size(), 300u);
  const std::string plotName = std::string(kPublishedAccount) + "_0_128";
  for (const std::string& folder : {chinese, deep}) {
    Program plot(KYV_PLOT_PROGRAM, {"-id", kPublishedAccount, "-sn", "0", "-n", "128", "-t", "2", "-path", folder,
                                    "-mem", "64"}, kLineEnd);
    ASSERT_EQ(plot.Wait(), 0) << folder;
    plot.Drain();
    EXPECT_TRUE(plot.Errors().empty()) << plot.Errors().front();
    const std::string file = folder + "/" + plotName;
    const Result<std::string> bytes = platform::ReadWholeFile(file);
    ASSERT_TRUE(bytes.ok()) << bytes.message();
    EXPECT_EQ(testing::Md5Hex({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()}), kPublishedMd5)
        << file;

    Program check(KYV_PLOT_PROGRAM, {"-check", file}, kLineEnd);
    EXPECT_EQ(check.Wait(), 0) << file;
    check.Drain();
    EXPECT_EQ(CountMatching(check.Lines(), std::regex("^" + RegexQuote(file) + R"(: ok, \d+ sampled nonces match$)")),
              1u)
        << (check.Lines().empty() ? "no line" : check.Lines().front());
  }

  Program pool(KYV_POOL_PROGRAM, kPoolArgs, kLineEnd);
  const std::string port = PoolPort(pool);
  ASSERT_FALSE(port.empty()) << "the pool printed no line";
  // Single quotes: YAML takes the text, backslashes and blanks included, as it stands.
  std::ofstream(dir / "config.yaml", std::ios::binary) << "plot_dirs:\n  - '" << chinese << "'\n  - '" << deep
                                                        << "'\nurl: http://localhost:" << port
                                                        << "\nget_mining_info_interval: 200\n";
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.str());
  {
    Program miner(KYV_MINE_PROGRAM, {"-c", "config.yaml"}, kLineEnd);
    const std::regex accepted(std::string(R"(\[INFO\]  deadline accepted: account=)") + kPublishedAccount);
    EXPECT_TRUE(miner.WaitFor([&](const auto& l) { return CountMatching(l, accepted) >= 1; }, 60))
        << (miner.Lines().empty() ? "no line" : miner.Lines().back());
    miner.Kill();
    miner.Wait();
    miner.Drain();
    const auto lines = miner.Lines();
    for (const std::string& folder : {chinese, deep}) {
      EXPECT_EQ(CountMatching(lines, std::regex(R"(\[INFO\]  path=)" + RegexQuote(folder) +
                                                R"(, files=1, size=0\.0000 TiB$)")),
                1u)
          << folder;
    }
    EXPECT_EQ(CountMatching(lines, std::regex(R"(\[(WARN|ERROR)\])")), 0u);
  }
  std::filesystem::current_path(cwd);
}

// KYV_SIMD, set in this process through the platform layer (on Windows its
// UTF-16 environment block) and inherited, forces the hash variant of both
// programs; a name no variant has is refused with one line that names it.
TEST(Binaries, KyvSimdForcesTheVariantOfThePrograms) {
  testing::TempFolder dir("simd");
  std::ofstream(dir / "config.yaml") << "plot_dirs: []\nurl: http://127.0.0.1:9\n";
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.str());
  struct Case {
    const char* value;
    const char* mineLine;
    bool refused;
  } cases[] = {
      {"portable", R"(\[INFO\]  kyv-mine \S+: hashing with portable$)", false},
      {"avx9000", R"(\[WARN\]  KYV_SIMD: unknown SIMD variant 'avx9000')", true},
  };
  for (const Case& c : cases) {
    testing::ScopedEnv simd("KYV_SIMD", c.value);
    Program miner(KYV_MINE_PROGRAM, {"-c", "config.yaml"}, kLineEnd);
    EXPECT_TRUE(miner.WaitFor([&](const auto& l) { return CountMatching(l, std::regex(c.mineLine)) == 1; }, 30))
        << c.value << ": " << (miner.Lines().empty() ? "no line" : miner.Lines().front());
    const std::string start = std::to_string(&c - cases);  // a new file each time
    Program plot(KYV_PLOT_PROGRAM, {"-id", "1", "-sn", start, "-n", "1", "-path", dir.str()}, kLineEnd);
    EXPECT_EQ(plot.Wait(), c.refused ? 2 : 0) << c.value;
    plot.Drain();
    if (c.refused) {
      ASSERT_EQ(plot.Errors().size(), 1u) << c.value;
      EXPECT_EQ(plot.Errors()[0].rfind("kyv-plot: KYV_SIMD: unknown SIMD variant 'avx9000'", 0), 0u)
          << plot.Errors()[0];
    }
  }
  std::filesystem::current_path(cwd);
}

TEST(Binaries, MineAgainstThePoolWithTheApplicationsSettings) {
  testing::TempFolder dir("bin");
  MakePlots(dir / "plots");
  Program pool(KYV_POOL_PROGRAM, kPoolArgs, kLineEnd);
  const std::string port = PoolPort(pool);
  ASSERT_TRUE(std::regex_match(port, std::regex(R"(\d+)"))) << port;

  // The file as the application writes it.
  std::ofstream(dir / "config.yaml") << "plot_dirs:\n  - " << (dir / "plots") << "\n"
                                     << "url: http://localhost:" << port << "\n"
                                     << "get_mining_info_interval: 200\nsend_proxy_details: true\n"
                                     << "logfile_max_count: 10\nlogfile_max_size: 20\n"
                                     << "console_log_pattern: \"{({d(%H:%M:%S)} [{l}]):16.16} {m}{n}\"\n"
                                     << "logfile_log_pattern: \"{({d(%Y-%m-%d %H:%M:%S)} [{l}]):26.26} {m}{n}\"\n"
                                     << "cpu_worker_task_count: 4\nlanguage: \"\"\n";
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.str());
  const std::regex round(R"(^\d\d:\d\d:\d\d \[INFO\]  round finished: roundtime=\d+ms, speed=\d+\.\d\dMiB/s$)");
  {
    // Every line ends with the platform's line end (CR LF on Windows);
    // Program keeps a line that ends otherwise whole, failing the matches.
    Program miner(KYV_MINE_PROGRAM, {"-c", "config.yaml"}, kLineEnd);
    EXPECT_TRUE(miner.WaitFor([&](const auto& l) { return CountMatching(l, round) >= 3; }));
    miner.Kill();
    miner.Wait();
    const auto lines = miner.Lines();
    const std::string time = R"(^\d\d:\d\d:\d\d )";
    for (const auto& l : lines)
      EXPECT_TRUE(std::regex_search(l, std::regex(time + R"((\[INFO\]  |\[WARN\]  |\[ERROR\] )\S)"))) << l;
    EXPECT_EQ(CountMatching(lines, std::regex(time + R"(\[INFO\]  path=)" + RegexQuote((dir / "plots")) +
                                              R"(, files=2, size=0\.0000 TiB$)")),
              1u);
    EXPECT_EQ(CountMatching(lines, std::regex(time + R"(\[INFO\]  plot files loaded: total drives=1, )"
                                                     R"(total capacity=0\.0000 TiB$)")),
              1u);
    EXPECT_GE(CountMatching(lines, std::regex(time + R"(\[INFO\]  new block: height=\d+, scoop=\d+$)")), 3u);
    // The pool accepts a deadline only when it equals its own recomputation,
    // and the miner warns when the pool's figure differs: so several
    // accepted deadlines and no warning at all.
    EXPECT_GE(CountMatching(lines, std::regex(time + R"(\[INFO\]  deadline accepted: account=555, )"
                                                     R"(nonce=\d+, deadline=\d+$)")),
              2u);
    EXPECT_EQ(CountMatching(lines, std::regex(R"(\[(WARN|ERROR)\])")), 0u);
  }
  std::ifstream log("log/kyv-mine.log", std::ios::binary);  // binary: the line ends as written
  std::string first;
  ASSERT_TRUE(std::getline(log, first));
  EXPECT_TRUE((first + "\n").ends_with(kLineEnd)) << first;
  EXPECT_TRUE(std::regex_search(first, std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[INFO\] kyv-mine )"))) << first;

  {  // Killed mid-run, it starts again cleanly.
    Program again(KYV_MINE_PROGRAM, {"-c", "config.yaml"}, kLineEnd);
    EXPECT_TRUE(again.WaitFor([&](const auto& l) { return CountMatching(l, round) >= 1; }));
  }
  std::filesystem::current_path(cwd);
}

// A damaged plot (bytes that no nonce has) gives deadlines the pool refuses;
// the refusal's line names the file, so a person knows which plot to check.
TEST(Binaries, RefusedDeadlineNamesThePlotFile) {
  testing::TempFolder dir("refused");
  std::filesystem::create_directories(dir / "plots");
  {
    std::ofstream damaged(dir / "plots/7_0_8", std::ios::binary);
    uint64_t x = 88172645463325252ull;
    for (size_t i = 0; i < 8 * 262144 / 8; ++i) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      damaged.write(reinterpret_cast<const char*>(&x), 8);
    }
  }
  Program pool(KYV_POOL_PROGRAM, kPoolArgs, kLineEnd);
  const std::string port = PoolPort(pool);
  ASSERT_FALSE(port.empty()) << "the pool printed no line";
  std::ofstream(dir / "config.yaml") << "plot_dirs:\n  - " << (dir / "plots") << "\n"
                                     << "url: http://localhost:" << port << "\n"
                                     << "get_mining_info_interval: 200\n";
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.str());
  {
    Program miner(KYV_MINE_PROGRAM, {"-c", "config.yaml"}, kLineEnd);
    const std::regex refused("\\[ERROR\\] deadline refused: account=7, nonce=\\d+, deadline=\\d+, file=" +
                             RegexQuote((dir / "plots")) + R"([\\/]7_0_8, code=)");
    EXPECT_TRUE(miner.WaitFor([&](const auto& l) { return CountMatching(l, refused) >= 1; }, 30))
        << (miner.Lines().empty() ? "" : miner.Lines().back());
  }
  std::filesystem::current_path(cwd);
}

// Settings at their extremes: a log size whose bytes pass 64 bits and a
// hashing thread count far above the processors are cut to the largest
// sensible values with one warning each; the miner runs and its log file is
// not rolled at every line.
TEST(Binaries, ExtremeSettingsAreClampedWithAWarning) {
  testing::TempFolder dir("extreme");
  std::ofstream(dir / "config.yaml") << "plot_dirs: []\nurl: http://127.0.0.1:9\n"
                                     << "logfile_max_size: 17592186044416\ncpu_worker_task_count: 100000\n";
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.str());
  {
    Program miner(KYV_MINE_PROGRAM, {"-c", "config.yaml"}, kLineEnd);
    EXPECT_TRUE(miner.WaitFor([](const auto& l) {
      return CountMatching(l, std::regex("plot files loaded: total drives=0")) == 1;
    }));
    miner.Kill();
    miner.Wait();
    miner.Drain();
    const auto lines = miner.Lines();
    EXPECT_EQ(CountMatching(lines, std::regex(R"(\[WARN\]  logfile_max_size 17592186044416 is above the largest )"
                                              R"(log file size; using \d+ MiB$)")),
              1u);
    EXPECT_EQ(CountMatching(lines, std::regex(R"(\[WARN\]  cpu_worker_task_count 100000 is more than 4 per )"
                                              R"(processor; using \d+ hashing threads$)")),
              1u);
  }
  EXPECT_FALSE(std::filesystem::exists("log/kyv-mine.1.log"));
  std::ifstream log("log/kyv-mine.log");
  size_t lines = 0;
  for (std::string line; std::getline(log, line);) ++lines;
  EXPECT_GE(lines, 3u);
  std::filesystem::current_path(cwd);
}

// A plot folder with a Chinese name and a blank, and config.yaml saved as
// UTF-8 and, on Windows, in the ANSI code page (GBK under code page 936) as
// Notepad before Windows 10 1903 saved it: the miner mines the folder and the
// pool accepts its deadlines. The plots are made in an ASCII folder and moved.
TEST(Binaries, MinesANonAsciiFolderWithSettingsInUtf8AndInTheAnsiCodePage) {
  testing::TempFolder dir("folder-names");
  MakePlots(dir / "plots");
  Program pool(KYV_POOL_PROGRAM, kPoolArgs, kLineEnd);
  const std::string port = PoolPort(pool);
  ASSERT_FALSE(port.empty()) << "the pool printed no line";
  struct Variant {
    const char* name;
    std::string folder;  // under dir
    bool ansi;
  };
  std::vector<Variant> variants{{"UTF-8", "挖矿 工具/盘 1", false}};
  if (const auto folder = testing::AnsiFolderName())
    variants.push_back({"ANSI code page", *folder + (testing::AnsiBytes("盘 1") ? "/盘 1" : ""), true});
  std::string current = dir / "plots";
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.str());
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    // Joined as UTF-8 texts: TempFolder's operator/ goes through a narrow
    // std::filesystem path, which Windows reads in the ANSI code page.
    const std::string folder = dir.str() + "/" + v.folder;
    std::filesystem::create_directories(PathFromUtf8(folder).parent_path());
    std::filesystem::rename(PathFromUtf8(current), PathFromUtf8(folder));
    current = folder;
    const std::string text = "plot_dirs:\r\n  - '" + Utf8FromPath(PathFromUtf8(folder).make_preferred()) +
                             "'\r\nurl: http://localhost:" + port + "\r\nget_mining_info_interval: 200\r\n";
    const std::optional<std::string> bytes = v.ansi ? testing::AnsiBytes(text) : text;
    ASSERT_TRUE(bytes.has_value()) << text;
    std::ofstream("config.yaml", std::ios::binary) << *bytes;
    Program miner(KYV_MINE_PROGRAM, {"-c", "config.yaml"}, kLineEnd);
    const std::regex accepted(R"(\[INFO\]  deadline accepted: account=555, )");
    EXPECT_TRUE(miner.WaitFor([&](const auto& l) { return CountMatching(l, accepted) >= 1; }, 60));
    miner.Kill();
    miner.Wait();
    miner.Drain();
    EXPECT_EQ(CountMatching(miner.Lines(), std::regex(R"(\[INFO\]  path=)" + RegexQuote(Utf8FromPath(PathFromUtf8(folder).make_preferred())) +
                                                      R"(, files=2, )")),
              1u);
    EXPECT_EQ(CountMatching(miner.Lines(), std::regex(R"(\[(WARN|ERROR)\])")), 0u);
  }
  std::filesystem::current_path(cwd);
}

// A port outside 1 to 65535 or one that is no number: one error line naming
// the port (the password shown as ***) and exit status 1.
TEST(Binaries, AnUnusablePortIsOneErrorLineAndStatusOne) {
  testing::TempFolder dir("ports");
  const std::pair<const char*, const char*> cases[] = {
      {"http://localhost:0", "pool URL http://localhost:0: port 0 is outside 1 to 65535"},
      {"http://localhost:65536", "pool URL http://localhost:65536: port 65536 is outside 1 to 65535"},
      {"http://miner:s3cret@localhost:70000/x", "pool URL http://miner:***@localhost:70000/x: port 70000 is outside 1 to 65535"},
      {"http://localhost:99999999999", "pool URL http://localhost:99999999999: port 99999999999 is outside 1 to 65535"},
      {"http://localhost:33a2", "pool URL http://localhost:33a2: port \"33a2\" is not a number"},
  };
  for (const auto& [url, error] : cases) {
    SCOPED_TRACE(url);
    const std::string path = dir / "config.yaml";
    std::ofstream(path) << "plot_dirs: []\nurl: " << url << "\n";
    Program miner(KYV_MINE_PROGRAM, {"-c", path}, kLineEnd);
    EXPECT_EQ(miner.Wait(), 1);
    miner.Drain();
    const auto lines = miner.Lines();
    EXPECT_EQ(CountMatching(lines, std::regex(R"(\[ERROR\])")), 1u);
    EXPECT_EQ(CountMatching(lines, std::regex(R"(\[ERROR\] )" + RegexQuote(error) + "$")), 1u);
    for (const auto& line : lines) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
  }
}

// The pool URL's password reaches neither the console nor the log file: the
// miner asks the pool without the user part, and its failures name the pool
// by scheme, host and port.
TEST(Binaries, ThePasswordIsNeitherShownNorLogged) {
  testing::TempFolder dir("password");
  std::ofstream(dir / "config.yaml") << "plot_dirs: []\nurl: http://miner:s3cret@127.0.0.1:9/pool\n"
                                     << "get_mining_info_interval: 100\n";
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.str());
  {
    Program miner(KYV_MINE_PROGRAM, {"-c", "config.yaml"}, kLineEnd);
    EXPECT_TRUE(miner.WaitFor([](const auto& l) {
      return CountMatching(l, std::regex(R"(\[ERROR\] getMiningInfo: cannot reach the pool at http://127\.0\.0\.1:9/pool: )")) == 1;
    }));
    // The log file is written beside the console: wait for the line there
    // too before the miner is killed, or a kill may beat the write.
    std::string logged;
    for (int i = 0; i < 200 && logged.find("cannot reach the pool") == std::string::npos; ++i) {
      std::ifstream log("log/kyv-mine.log", std::ios::binary);
      std::stringstream read;
      read << log.rdbuf();
      logged = read.str();
      if (logged.find("cannot reach the pool") == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    miner.Kill();
    miner.Wait();
    miner.Drain();
    for (const auto& line : miner.Lines()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
  }
  std::ifstream log("log/kyv-mine.log", std::ios::binary);
  std::stringstream read;
  read << log.rdbuf();
  const std::string logged = read.str();
  EXPECT_NE(logged.find("cannot reach the pool"), std::string::npos);
  EXPECT_EQ(logged.find("s3cret"), std::string::npos);
  std::filesystem::current_path(cwd);
}

// An interval of 2^63-1 ms, whose end once passed 64 bits and made the miner
// ask the pool thousands of times a second, and one below 100 ms: each is one
// warning and is cut to the range.
TEST(Binaries, AnIntervalOutsideItsRangeIsCutWithOneWarning) {
  testing::TempFolder dir("interval");
  for (const auto& [interval, used] : {std::pair{"9223372036854775807", "3600000"}, std::pair{"0x1", "100"}}) {
    SCOPED_TRACE(interval);
    const std::string path = dir / "config.yaml";
    std::ofstream(path) << "plot_dirs: []\nurl: http://127.0.0.1:9\nget_mining_info_interval: " << interval << "\n";
    Program miner(KYV_MINE_PROGRAM, {"-c", path}, kLineEnd);
    EXPECT_TRUE(miner.WaitFor([](const auto& l) {
      return CountMatching(l, std::regex("plot files loaded: total drives=0")) == 1;
    }));
    miner.Kill();
    miner.Wait();
    miner.Drain();
    const std::string shown = std::string(interval) == "0x1" ? "1" : interval;
    EXPECT_EQ(CountMatching(miner.Lines(), std::regex(R"(\[WARN\])")), 1u);
    EXPECT_EQ(CountMatching(miner.Lines(), std::regex(R"(\[WARN\]  get_mining_info_interval )" + shown +
                                                      R"( is outside 100 to 3600000 ms; using )" + used + " ms$")),
              1u);
  }
}

TEST(Binaries, CommandLineAndSettingsErrors) {
  testing::TempFolder dir("args");
  std::ofstream(dir / "bad.yaml") << "cpu_worker_task_count: [1, 2\n";
  std::ofstream(dir / "big.yaml") << std::string(2 << 20, 'x');
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {{"-V"}, 0, "kyv-mine ", nullptr},
      {{"-h"}, 0, "usage: kyv-mine", nullptr},
      {{"-c", (dir / "bad.yaml")}, 1, nullptr, "kyv-mine: settings file "},
      {{"-c", (dir / "none.yaml")}, 1, nullptr, "kyv-mine: cannot read settings file "},
      {{"--bogus"}, 1, nullptr, "kyv-mine: unknown argument"},
  };
  for (const auto& c : cases) {
    Program p(KYV_MINE_PROGRAM, c.args, kLineEnd);
    EXPECT_EQ(p.Wait(), c.status) << c.args[0];
    p.Drain();
    if (c.out) {
      ASSERT_FALSE(p.Lines().empty());
      EXPECT_EQ(p.Lines()[0].rfind(c.out, 0), 0u) << p.Lines()[0];
    }
    if (c.err) {
      ASSERT_FALSE(p.Errors().empty()) << c.args[0];
      EXPECT_EQ(p.Errors()[0].rfind(c.err, 0), 0u) << p.Errors()[0];
    }
  }
  // Settings only from a regular file of at most 1 MiB: one line, status 1.
  const std::string big = (dir / "big.yaml");
  for (const auto& [path, why] : {std::pair{big, std::string("larger than 1048576 bytes")},
                                  std::pair{dir.str(), std::string("not a regular file")}}) {
    Program p(KYV_MINE_PROGRAM, {"-c", path}, kLineEnd);
    EXPECT_EQ(p.Wait(), 1) << path;
    p.Drain();
    EXPECT_EQ(p.Errors(), std::vector<std::string>{"kyv-mine: cannot read settings file " + path + ": " + why});
  }
}

}  // namespace
}  // namespace kyv::miner
