// kyv-plot as a program: exit status and the one error line, and the
// published 128-nonce plot reproduced with one thread, many threads, small
// memory (many batches) and after a kill and resume.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "run_tool.h"

namespace kyv::plotter {
namespace {

namespace fs = std::filesystem;
using testing::Md5Sum;
using testing::ReadAll;
using testing::RunTool;
using testing::TempDir;

const std::string kPlot = KYV_PLOT_BIN;
const std::string kAccount = "11424087411148401423";
const char* kPublishedMd5 = "4f81804ea010744877163a87f56fc225";

bool OneLine(const std::string& err) {
  return !err.empty() && err.back() == '\n' && err.find('\n') == err.size() - 1 &&
         err.rfind("kyv-plot: ", 0) == 0;
}

TEST(KyvPlot, FailuresExitNonZeroWithOneLine) {
  TempDir dir;
  std::ofstream(dir.path() / "1_0_4") << "finished";
  const std::string d = dir.str();
  const struct {
    std::vector<std::string> args;
    const char* messagePart;
  } cases[] = {
      {{}, "missing -id"},
      {{"-id", "1", "-sn", "0", "-n", "x", "-path", d}, "-n needs"},
      {{"-id", "1", "-sn", "0", "-n", "0", "-path", d}, "at least 1 nonce"},
      {{"-id", "1", "-sn", "0", "-n", "4", "-t", "0", "-path", d}, "at least 1 thread"},
      {{"-id", "1", "-sn", "0", "-n", "4", "-path", d + "/nope"}, "directory does not exist"},
      {{"-id", "1", "-sn", "0", "-n", "4", "-path", d}, "already exists"},
      {{"-id", "1", "-sn", "8", "-n", "4000000000000", "-path", d}, "not enough free space"},
      {{"-id", "1", "-sn", "8", "-n", "4", "-path", d, "-mem", "1"}, "too small"},
  };
  for (const auto& c : cases) {
    const auto r = RunTool(kPlot, c.args);
    EXPECT_NE(r.exitCode, 0) << c.messagePart;
    EXPECT_TRUE(OneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find(c.messagePart), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadAll(dir.path() / "1_0_4"), "finished");
  const auto help = RunTool(kPlot, {"-h"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: kyv-plot -id"), std::string::npos);
}

TEST(KyvPlot, ForcingAnUnknownVariantIsAnError) {
  TempDir dir;
  setenv("KYV_SIMD", "avx9000", 1);
  const auto r = RunTool(kPlot, {"-id", "1", "-sn", "0", "-n", "1", "-path", dir.str()});
  unsetenv("KYV_SIMD");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(OneLine(r.err)) << r.err;
  EXPECT_NE(r.err.find("avx9000"), std::string::npos);
}

std::vector<std::string> PublishedPlotArgs(const TempDir& dir, const std::string& threads,
                                           const std::string& mem) {
  return {"-id", kAccount, "-sn", "0", "-n", "128", "-t", threads, "-path", dir.str(), "-mem", mem};
}

TEST(KyvPlotSlow, ReproducesPublishedPlot) {
  // One thread in one batch; all processors; memory for a few nonces only
  // (-t 2 -mem 24: up to 16 MiB of hashing scratch, two buffers of 16 nonces).
  const std::vector<std::pair<std::string, std::string>> runs = {{"1", "64"}, {"15", "1G"}, {"2", "24"}};
  for (const auto& [threads, mem] : runs) {
    TempDir dir;
    const auto r = RunTool(kPlot, PublishedPlotArgs(dir, threads, mem));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\rCPU: 128 nonces done"), std::string::npos);
    EXPECT_EQ(Md5Sum(dir.path() / (kAccount + "_0_128")), kPublishedMd5) << "-t " << threads << " -mem " << mem;
  }
}

TEST(KyvPlotSlow, ResumesAfterKill) {
  TempDir dir, logs;
  const fs::path record = dir.path() / (kAccount + "_0_128.progress");
  // -t 1 -mem 12: up to 8 MiB of hashing scratch, two buffers of 8 nonces.
  const pid_t pid =
      testing::Spawn(kPlot, PublishedPlotArgs(dir, "1", "12"), logs.path() / "out", logs.path() / "err");
  ASSERT_GT(pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  kill(pid, SIGKILL);
  testing::WaitExit(pid);
  ASSERT_TRUE(fs::exists(record)) << "no batch was flushed before the deadline";
  EXPECT_FALSE(fs::exists(dir.path() / (kAccount + "_0_128")));

  const auto r = RunTool(kPlot, PublishedPlotArgs(dir, "3", "64"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("\rCPU: 0 nonces done"), std::string::npos) << "did not resume: " << r.out;
  EXPECT_EQ(Md5Sum(dir.path() / (kAccount + "_0_128")), kPublishedMd5);
  EXPECT_FALSE(fs::exists(record));
}

}  // namespace
}  // namespace kyv::plotter
