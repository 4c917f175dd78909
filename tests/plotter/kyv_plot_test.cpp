// kyv-plot as a program: exit status and the one error line, and the
// published 128-nonce plot reproduced with one thread, many threads, small
// memory (many batches) and after a kill and resume.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "kyv/poc/plot_failure.h"
#include "kyv/poc/plot_file.h"

#include "kyv/platform/system.h"
#include "kyv/testing/child_program.h"
#include "kyv/testing/line_end.h"
#include "kyv/testing/md5.h"
#include "kyv/testing/scoped_env.h"
#include "kyv/testing/temp_folder.h"
#include "small_volume.h"

namespace kyv::plotter {
namespace {

namespace fs = std::filesystem;
using kyv::testing::ChildProgram;
using kyv::testing::kProgramLineEnd;
using kyv::testing::Md5OfFile;
using kyv::testing::RunProgram;
using kyv::testing::TempFolder;

const std::string kPlot = KYV_PLOT_BIN;
const std::string kAccount = "11424087411148401423";
const char* kPublishedMd5 = "4f81804ea010744877163a87f56fc225";

bool OneLine(const std::string& err) {
  return err.ends_with(kProgramLineEnd) && err.find('\n') == err.size() - 1 && err.rfind("kyv-plot: ", 0) == 0;
}

// The lines of a program's output, without their line ends.
std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  const std::string end = kProgramLineEnd;
  for (size_t at = 0; at < out.size();) {
    const size_t next = out.find(end, at);
    lines.push_back(out.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next == std::string::npos ? out.size() : next + end.size();
  }
  return lines;
}

std::string TooManyThreads() { return std::to_string(4 * std::thread::hardware_concurrency() + 1); }

// Each failure ends with one line for a person and the exit status of its
// kind for the plot window.
TEST(KyvPlot, FailuresExitWithTheirKindAndOneLine) {
  TempFolder dir;
  std::ofstream(dir / "1_0_4") << "finished";
  std::ofstream(dir / "a file") << "not a folder";
  const std::string d = dir.str();
  using poc::PlotFailure;
  const struct {
    std::vector<std::string> args;
    const char* messagePart;
    PlotFailure kind;
  } cases[] = {
      {{}, "missing -id", PlotFailure::kBadArgument},
      {{"-id", "1", "-sn", "0", "-n", "x", "-path", d}, "-n needs", PlotFailure::kBadArgument},
      {{"-id", "1", "-sn", "0", "-n", "0", "-path", d}, "at least 1 nonce", PlotFailure::kBadArgument},
      {{"-id", "1", "-sn", "0", "-n", "4", "-t", "0", "-path", d}, "at least 1 thread", PlotFailure::kBadArgument},
      {{"-id", "1", "-sn", "0", "-n", "4", "-path", d + "/nope"}, "directory does not exist",
       PlotFailure::kFolderMissing},
      {{"-id", "1", "-sn", "0", "-n", "4", "-path", dir / "a file"}, "not a directory", PlotFailure::kNotAFolder},
      {{"-id", "1", "-sn", "0", "-n", "4", "-path", d}, "already exists", PlotFailure::kPlotExists},
      {{"-id", "1", "-sn", "8", "-n", "4000000000000", "-path", d}, "not enough free space", PlotFailure::kNoSpace},
      {{"-id", "1", "-sn", "8", "-n", "4", "-path", d, "-mem", "1"}, "too small", PlotFailure::kOther},
      // The largest count of one file: 2^64 - 2^18 bytes, 2^44 MiB rounded up.
      {{"-id", "1", "-sn", "8", "-n", "70368744177663", "-path", d}, "needs 17592186044416 MiB more",
       PlotFailure::kNoSpace},
      {{"-id", "1", "-sn", "8", "-n", "4", "-t", TooManyThreads(), "-path", d}, "hashing threads",
       PlotFailure::kBadArgument},
      {{"-id", "1", "-sn", "8", "-n", "4", "-t", "2147483647", "-path", d}, "hashing threads",
       PlotFailure::kBadArgument},
  };
  for (const auto& c : cases) {
    const auto r = RunProgram(kPlot, c.args);
    EXPECT_EQ(r.exitCode, poc::ExitStatusOf(c.kind)) << c.messagePart;
    EXPECT_TRUE(OneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find(c.messagePart), std::string::npos) << r.err;
  }
  EXPECT_EQ(kyv::testing::FileText(dir / "1_0_4"), "finished");
  EXPECT_FALSE(fs::exists(dir / "1_8_4")) << "a refused job plotted";
  EXPECT_FALSE(fs::exists(dir / poc::UnfinishedPlotFileName({1, 8, 4}))) << "a refused job left a file";
  const auto help = RunProgram(kPlot, {"-h"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: kyv-plot -id"), std::string::npos);
}

TEST(KyvPlot, ForcingAnUnknownVariantIsAnError) {
  TempFolder dir;
  const auto r = [&] {
    kyv::testing::ScopedEnv simd("KYV_SIMD", "avx9000");
    return RunProgram(kPlot, {"-id", "1", "-sn", "0", "-n", "1", "-path", dir.str()});
  }();
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(OneLine(r.err)) << r.err;
  EXPECT_NE(r.err.find("avx9000"), std::string::npos);
}

// A link planted where one of the plot's files goes, to a file outside the
// folder or to a name that does not exist yet: one line naming the link,
// the exit status of its kind, and the target neither written nor created.
TEST(KyvPlot, RefusesALinkWhereAPlotFileGoes) {
  for (const char* name : {"1_0_4.plotting", "1_0_4", "1_0_4.progress"}) {
    for (bool dangling : {false, true}) {
      TempFolder dir;
      TempFolder outside("outside");
      const std::string target = outside / "target";
      if (!dangling) std::ofstream(target) << "the user's own file";
      const std::string link = dir / name;
      std::error_code error;
      fs::create_symlink(target, link, error);
      // mingw's library makes no links, nor does wine's CreateSymbolicLinkW.
      if (error || !fs::is_symlink(link)) GTEST_SKIP() << "no links on this system";
      const auto r = RunProgram(kPlot, {"-id", "1", "-sn", "0", "-n", "4", "-path", dir.str()});
      const std::string which = std::string(name) + (dangling ? " (dangling)" : "");
      EXPECT_EQ(r.exitCode, poc::ExitStatusOf(poc::PlotFailure::kLinkInTheWay)) << which;
      EXPECT_TRUE(OneLine(r.err)) << which << ": " << r.err;
      EXPECT_NE(r.err.find("a link stands where a plot file goes, not writing through it: " + link), std::string::npos)
          << which << ": " << r.err;
      if (dangling) {
        EXPECT_FALSE(fs::exists(target)) << which << ": the link's target was created";
      } else {
        EXPECT_EQ(kyv::testing::FileText(target), "the user's own file") << which;
      }
      EXPECT_TRUE(fs::is_symlink(link)) << which;
      EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
          << which << ": the refused job left a file beside the link";
    }
  }
}

// Two plotters started together on a disk with room for one plot: one
// completes, the other is refused at once with the space it needs, and it
// leaves no file behind. (Without one reservation after the other, both
// took part of the room and both failed.)
TEST(KyvPlot, OfTwoPlottersStartedTogetherOnADiskWithRoomForOneOneCompletes) {
  kyv::testing::SmallVolume volume(kyv::testing::SmallVolume::Kind::kTmpfs, 100 << 20);
  if (!volume.ok()) GTEST_SKIP() << volume.why();
  auto args = [&](const char* start) {
    return std::vector<std::string>{"-id", "1", "-sn", start, "-n", "256", "-t", "2", "-path", volume.path()};
  };
  ChildProgram a(kPlot, args("0"));
  ChildProgram b(kPlot, args("1000"));
  const kyv::testing::ProgramResult ra = a.Wait();
  const kyv::testing::ProgramResult rb = b.Wait();
  ASSERT_TRUE((ra.exitCode == 0) != (rb.exitCode == 0)) << ra.err << rb.err;
  const kyv::testing::ProgramResult& refused = ra.exitCode == 0 ? rb : ra;
  EXPECT_EQ(refused.exitCode, poc::ExitStatusOf(poc::PlotFailure::kNoSpace));
  EXPECT_TRUE(OneLine(refused.err)) << refused.err;
  EXPECT_NE(refused.err.find("not enough free space in " + volume.path() + ": the plot needs 64 MiB more, "),
            std::string::npos)
      << refused.err;
  const std::string finished = ra.exitCode == 0 ? "1_0_256" : "1_1000_256";
  EXPECT_TRUE(fs::exists(volume / finished));
  EXPECT_EQ(std::distance(fs::directory_iterator(volume.path()), fs::directory_iterator()), 1);
}

std::vector<std::string> PublishedPlotArgs(const TempFolder& dir, const std::string& threads,
                                           const std::string& mem) {
  return {"-id", kAccount, "-sn", "0", "-n", "128", "-t", threads, "-path", dir.str(), "-mem", mem};
}

TEST(KyvPlotSlow, ReproducesPublishedPlot) {
  // One thread in one batch; every processor this process may run on (the
  // plotter refuses more than 4 per processor); memory for a few nonces only
  // (-t 2 -mem 40: up to 32 MiB of hashing scratch, two buffers of 16 nonces).
  const std::string all = std::to_string(kyv::platform::LogicalProcessorCount());
  const std::vector<std::pair<std::string, std::string>> runs = {{"1", "64"}, {all, "1G"}, {"2", "40"}};
  for (const auto& [threads, mem] : runs) {
    TempFolder dir;
    const auto r = RunProgram(kPlot, PublishedPlotArgs(dir, threads, mem));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\rCPU: 128 nonces done"), std::string::npos);
    EXPECT_EQ(Md5OfFile(dir / (kAccount + "_0_128")), kPublishedMd5) << "-t " << threads << " -mem " << mem;
  }
}

TEST(KyvPlotSlow, ResumesAfterKill) {
  TempFolder dir;
  const std::string record = dir / (kAccount + "_0_128" + std::string(poc::kProgressRecordSuffix));
  // The record exists from the start; wait until it counts a flushed batch.
  auto flushed = [&] {
    const std::string text = kyv::testing::FileText(record);
    return !text.empty() && text.find(" 128 0\n") == std::string::npos;
  };
  kyv::testing::ProgramResult killed;
  {
    // -t 1 -mem 20: up to 16 MiB of hashing scratch, two buffers of 8 nonces.
    ChildProgram plotting(kPlot, PublishedPlotArgs(dir, "1", "20"));
    ASSERT_TRUE(plotting.process);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!flushed() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    plotting.Kill();
    killed = plotting.Wait();
  }
  ASSERT_TRUE(flushed()) << "no batch was flushed before the deadline; the plotter said: " << killed.out
                         << killed.err;
  EXPECT_FALSE(fs::exists(dir / (kAccount + "_0_128")));

  const auto r = RunProgram(kPlot, PublishedPlotArgs(dir, "3", "64"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("\rCPU: 0 nonces done"), std::string::npos) << "did not resume: " << r.out;
  EXPECT_EQ(Md5OfFile(dir / (kAccount + "_0_128")), kPublishedMd5);
  EXPECT_FALSE(fs::exists(record));
}

// A second plotter of the file that a running one writes refuses at once,
// and the first one finishes the plot undisturbed.
TEST(KyvPlotSlow, SecondPlotterOfOneFileRefusesAtOnce) {
  TempFolder dir;
  const std::string record = dir / (kAccount + "_0_128" + std::string(poc::kProgressRecordSuffix));
  ChildProgram first(kPlot, PublishedPlotArgs(dir, "1", "20"));
  ASSERT_TRUE(first.process);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const auto second = RunProgram(kPlot, PublishedPlotArgs(dir, "2", "64"));
  const kyv::testing::ProgramResult firstResult = first.Wait();
  EXPECT_EQ(second.exitCode, poc::ExitStatusOf(poc::PlotFailure::kLocked));
  EXPECT_TRUE(OneLine(second.err)) << second.err;
  EXPECT_NE(second.err.find("another plotter is writing " + (dir / (kAccount + "_0_128" + std::string(poc::kUnfinishedSuffix)))),
            std::string::npos)
      << second.err;
  EXPECT_EQ(second.out, "");
  ASSERT_EQ(firstResult.exitCode, 0) << firstResult.err;
  EXPECT_EQ(Md5OfFile(dir / (kAccount + "_0_128")), kPublishedMd5);
}

// The checker over a sound plot, one byte flipped, a truncated copy, a PoC1
// name and a missing file: one line each, non-zero exit when any is bad.
TEST(KyvPlotSlow, CheckerFindsTheBadNonce) {
  TempFolder dir;
  const auto made = RunProgram(kPlot, {"-id", "77", "-sn", "5000", "-n", "16", "-t", "4", "-path", dir.str()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const fs::path sound = dir / "77_5000_16";
  fs::create_directory(dir / "flip");
  fs::create_directory(dir / "cut");
  const fs::path flipped = dir / "flip/77_5000_16";
  const fs::path cut = dir / "cut/77_5000_16";
  fs::copy_file(sound, flipped);
  fs::copy_file(sound, cut);
  {
    // Scoop 2000 of nonce 5000 + 9.
    std::fstream f(flipped, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp((2000 * 16 + 9) * 64 + 17);
    const char c = static_cast<char>(kyv::testing::FileText(sound.string())[(2000 * 16 + 9) * 64 + 17] ^ 0x40);
    f.write(&c, 1);
  }
  fs::resize_file(cut, fs::file_size(cut) - 64);
  const fs::path poc1 = dir / "77_5000_16_16";
  fs::copy_file(sound, poc1);

  const auto good = RunProgram(kPlot, {"-check", sound.string()});
  EXPECT_EQ(good.exitCode, 0) << good.err;
  EXPECT_EQ(good.out, sound.string() + ": ok, 16 sampled nonces match" + kProgramLineEnd);

  const auto all = RunProgram(kPlot, {"-check", flipped.string(), cut.string(), poc1.string(),
                                   (dir / "1_2_3"), sound.string(), "-samples", "3"});
  EXPECT_EQ(all.exitCode, 1) << all.err;
  const std::vector<std::string> got = Lines(all.out);
  ASSERT_EQ(got.size(), 5u) << all.out;
  // With -samples 3 nonce 9 is sampled only by chance; the flipped file is
  // checked in full below.
  EXPECT_EQ(got[0].rfind(flipped.string() + ": ", 0), 0u) << got[0];
  EXPECT_EQ(got[1], cut.string() + ": wrong size: " + cut.string() +
                        " has 4194240 bytes, a plot of 16 nonces has 4194304");
  EXPECT_EQ(got[2], poc1.string() + ": a PoC1 plot (its name has a stagger), not checked");
  EXPECT_EQ(got[3].rfind((dir / "1_2_3") + ": cannot check: opening ", 0), 0u) << got[3];
  EXPECT_EQ(got[4], sound.string() + ": ok, 5 sampled nonces match");

  const auto bad = RunProgram(kPlot, {"-check", flipped.string(), "-samples", "64"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(bad.out, flipped.string() + ": 1 of 16 sampled nonces differ, first bad nonce 5009" + kProgramLineEnd);

  const auto usage = RunProgram(kPlot, {"-check", sound.string(), "-samples", "x"});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_TRUE(OneLine(usage.err)) << usage.err;
}

}  // namespace
}  // namespace kyv::plotter
