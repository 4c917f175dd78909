// The plot job over a fake producer: batch layout in the file, resume after
// a failure, and the refusals (existing file, missing directory, space,
// memory, write errors).
#include "kyv/plotter/run_plot.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "kyv/platform/system.h"
#include "kyv/plotter/plot_main.h"
#include "kyv/poc/plot_file.h"
#include "kyv/testing/child_program.h"
#include "kyv/testing/temp_folder.h"
#include "kyv/platform/volume_space.h"
#include "file_size_limit.h"
#include "plot_lock.h"
#include "small_volume.h"

namespace kyv::plotter {
namespace {

namespace fs = std::filesystem;
using kyv::testing::TempFolder;

uint8_t Pattern(uint64_t nonce, uint64_t scoop, size_t byte) {
  return static_cast<uint8_t>(nonce * 131 + scoop * 7 + byte);
}

// Fills every scoop with a pattern of (nonce, scoop, byte); fails on call
// number `failAt` (1-based) when set.
class FakeProducer final : public NonceProducer {
 public:
  uint64_t working = 0;
  int failAt = 0;
  std::vector<std::pair<uint64_t, size_t>> calls;

  uint64_t WorkingBytes() const override { return working; }
  Status Produce(uint64_t, uint64_t start, size_t count, const BatchBuffer& batch,
                 std::atomic<uint64_t>& done) override {
    calls.emplace_back(start, count);
    if (static_cast<int>(calls.size()) == failAt) return Fail("producer failed");
    for (size_t s = 0; s < poc::kScoopsPerNonce; ++s)
      for (size_t j = 0; j < count; ++j)
        for (size_t b = 0; b < poc::kScoopSize; ++b)
          batch.data[(s * batch.stride + j) * poc::kScoopSize + b] = Pattern(start + j, s, b);
    done += count;
    return Ok();
  }
};

// The fake producer's nonces one after the other, as the final check wants them.
NonceSource PatternSource() {
  return [](uint64_t, uint64_t nonce, uint8_t* out) {
    for (size_t s = 0; s < poc::kScoopsPerNonce; ++s)
      for (size_t b = 0; b < poc::kScoopSize; ++b) out[s * poc::kScoopSize + b] = Pattern(nonce, s, b);
  };
}

PlotOptions Options(const TempFolder& dir, uint64_t nonces, uint64_t memNonces) {
  PlotOptions o;
  o.account = 42;
  o.start = 1000;
  o.nonces = nonces;
  o.path = dir.str();
  o.memBytes = memNonces * poc::kNonceSize;
  return o;
}

// Every scoop of every nonce where the plot format puts it.
bool FileHasPattern(const std::string& file, uint64_t start, uint64_t nonces) {
  const std::string data = kyv::testing::FileText(file);
  if (data.size() != poc::PlotFileSize(nonces)) return false;
  for (uint64_t s = 0; s < poc::kScoopsPerNonce; ++s)
    for (uint64_t k = 0; k < nonces; ++k)
      for (size_t b = 0; b < poc::kScoopSize; ++b)
        if (static_cast<uint8_t>(data[poc::ScoopOffset(nonces, s, k) + b]) != Pattern(start + k, s, b))
          return false;
  return true;
}

class Quiet {
 public:
  Quiet() : out_(std::tmpfile()) {}
  ~Quiet() { std::fclose(out_); }
  std::FILE* get() { return out_; }
  std::string text() {
    std::fflush(out_);
    std::rewind(out_);
    std::string s;
    for (int c; (c = std::fgetc(out_)) != EOF;) s += static_cast<char>(c);
    return s;
  }

 private:
  std::FILE* out_;
};

TEST(RunPlot, WritesBatchesInPlotLayoutAndRenamesWhenDone) {
  TempFolder dir;
  FakeProducer producer;
  Quiet out;
  // Room for 13 nonces: two buffers of 6, so 40 nonces take 8 batches, the
  // last one a single nonce (the fake producer's batch multiple).
  Status s = RunPlot(Options(dir, 40, 13), producer, out.get(), PatternSource());
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(producer.calls.size(), 8u);
  EXPECT_EQ(producer.calls[6], (std::pair<uint64_t, size_t>{1036, 3}));
  EXPECT_EQ(producer.calls.back(), (std::pair<uint64_t, size_t>{1039, 1}));
  EXPECT_TRUE(FileHasPattern(dir / "42_1000_40", 1000, 40));
  EXPECT_FALSE(fs::exists(dir / poc::UnfinishedPlotFileName({42, 1000, 40})));
  EXPECT_FALSE(fs::exists(dir / poc::ProgressRecordFileName({42, 1000, 40})));
  const std::string text = out.text();
  EXPECT_NE(text.find("\rCPU: 0 nonces done, ("), std::string::npos) << text;
  EXPECT_NE(text.find("\rCPU: 40 nonces done, ("), std::string::npos) << text;
  EXPECT_NE(text.find("Finished 42_1000_40: 40 nonces in "), std::string::npos) << text;
}

TEST(RunPlot, ResumesAfterAFailureWithoutRedoingFlushedBatches) {
  TempFolder dir;
  {
    FakeProducer failing;
    failing.failAt = 3;
    Quiet out;
    Status s = RunPlot(Options(dir, 40, 13), failing, out.get(), PatternSource());
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.message(), "producer failed");
  }
  EXPECT_FALSE(fs::exists(dir / "42_1000_40"));
  EXPECT_TRUE(fs::exists(dir / poc::UnfinishedPlotFileName({42, 1000, 40})));
  FakeProducer producer;
  Quiet out;
  Status s = RunPlot(Options(dir, 40, 100), producer, out.get(), PatternSource());  // other -mem: one batch
  ASSERT_TRUE(s.ok()) << s.message();
  ASSERT_EQ(producer.calls.size(), 1u);
  EXPECT_EQ(producer.calls[0], (std::pair<uint64_t, size_t>{1012, 28}));
  EXPECT_TRUE(FileHasPattern(dir / "42_1000_40", 1000, 40));
  EXPECT_NE(out.text().find("\rCPU: 12 nonces done"), std::string::npos);
}

TEST(RunPlot, RefusesWithOneLineAndLeavesFilesAlone) {
  TempFolder dir;
  FakeProducer producer;
  Quiet out;
  fs::create_directory(dir / "sub");
  std::ofstream(dir / "a_file") << "x";
  std::ofstream(dir / "sub/42_1000_4") << "finished";
  auto opts = [&](const std::string& path, uint64_t nonces, uint64_t memNonces) {
    PlotOptions o = Options(dir, nonces, memNonces);
    o.path = path;
    return o;
  };
  const struct {
    PlotOptions options;
    uint64_t working;
    const char* messagePart;
  } cases[] = {
      {opts(dir / "missing", 4, 8), 0, "directory does not exist"},
      {opts(dir / "a_file", 4, 8), 0, "not a directory"},
      {opts(dir / "sub", 4, 8), 0, "already exists"},
      {opts(dir.str(), 1000000000000, 8), 0, "not enough free space"},
      {opts(dir.str(), 64, 8), 7 * poc::kNonceSize, "-mem 2 MiB is too small"},
  };
  for (const auto& c : cases) {
    producer.working = c.working;
    Status s = RunPlot(c.options, producer, out.get(), PatternSource());
    ASSERT_FALSE(s.ok()) << c.messagePart;
    EXPECT_NE(s.message().find(c.messagePart), std::string::npos) << s.message();
    EXPECT_EQ(s.message().find('\n'), std::string::npos);
  }
  EXPECT_TRUE(producer.calls.empty());
  EXPECT_EQ(kyv::testing::FileText(dir / "sub/42_1000_4"), "finished");
}

// A file-size limit makes allocation or writing fail like a full disk: the
// job reports it and leaves no finished-looking file.
TEST(RunPlot, WriteFailureIsReported) {
  TempFolder dir;
  FakeProducer producer;
  Quiet out;
  Status s = Ok();
  {
    ScopedFileSizeLimit limit(1 << 20);
    if (!limit.active()) GTEST_SKIP() << "this system cannot cap the size of one process's files";
    s = RunPlot(Options(dir, 16, 20), producer, out.get(), PatternSource());
  }
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.message().find(poc::UnfinishedPlotFileName({42, 1000, 16})), std::string::npos) << s.message();
  EXPECT_NE(s.message().find("File too large"), std::string::npos) << s.message();
  EXPECT_FALSE(fs::exists(dir / "42_1000_16"));
}

// A record that claims every nonce over a file that holds none of them: the
// check before the rename catches it, the file keeps its name, and the
// record is gone so the next run plots everything.
TEST(RunPlot, FinalCheckRefusesAFileThatDoesNotMatchItsRecord) {
  TempFolder dir;
  std::ofstream(dir / poc::UnfinishedPlotFileName({42, 1000, 40}), std::ios::binary)
      << std::string(poc::PlotFileSize(40), '\0');
  // Binary: the record is the plotter's own file, LF-ended on every system.
  std::ofstream(dir / poc::ProgressRecordFileName({42, 1000, 40}), std::ios::binary)
      << "kyv-plot-progress 1 42 1000 40 40\n";
  FakeProducer producer;
  Quiet out;
  Status s = RunPlot(Options(dir, 40, 100), producer, out.get(), PatternSource());
  ASSERT_FALSE(s.ok());
  EXPECT_TRUE(producer.calls.empty());
  EXPECT_NE(s.message().find("8 of 8 regenerated nonces differ from "), std::string::npos) << s.message();
  EXPECT_NE(s.message().find("first bad nonce 1000"), std::string::npos) << s.message();
  EXPECT_EQ(s.message().find('\n'), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "42_1000_40"));
  EXPECT_TRUE(fs::exists(dir / poc::UnfinishedPlotFileName({42, 1000, 40})));
  EXPECT_FALSE(fs::exists(dir / poc::ProgressRecordFileName({42, 1000, 40})));

  s = RunPlot(Options(dir, 40, 100), producer, out.get(), PatternSource());
  ASSERT_TRUE(s.ok()) << s.message();
  ASSERT_EQ(producer.calls.size(), 1u);
  EXPECT_EQ(producer.calls[0], (std::pair<uint64_t, size_t>{1000, 40}));
  EXPECT_TRUE(FileHasPattern(dir / "42_1000_40", 1000, 40));
}

// A nonce that differs in one byte only, and a file cut short.
TEST(RunPlot, FinalCheckFindsOneBadByteAndAShortFile) {
  TempFolder dir;
  FakeProducer producer;
  Quiet out;
  NonceSource reference = PatternSource();
  // Nonce 1000 (always sampled) is one byte off in the reference.
  NonceSource offByOne = [&](uint64_t account, uint64_t nonce, uint8_t* data) {
    reference(account, nonce, data);
    if (nonce == 1000) data[4095 * poc::kScoopSize + 63] ^= 1;
  };
  Status s = RunPlot(Options(dir, 40, 100), producer, out.get(), offByOne);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.message().find("1 of 8 regenerated nonces differ"), std::string::npos) << s.message();
  EXPECT_TRUE(fs::exists(dir / poc::UnfinishedPlotFileName({42, 1000, 40})));

  fs::resize_file(dir / poc::UnfinishedPlotFileName({42, 1000, 40}), poc::PlotFileSize(40) - 4096);
  std::ofstream(dir / poc::ProgressRecordFileName({42, 1000, 40}), std::ios::binary)
      << "kyv-plot-progress 1 42 1000 40 40\n";
  // The allocation extends the short file with zeros (the lost last 4096
  // bytes held scoop 4095 of every nonce, so every sample differs); a file
  // system that cannot allocate keeps it short, and the check says so.
  s = RunPlot(Options(dir, 40, 100), producer, out.get(), reference);
  ASSERT_FALSE(s.ok());
  EXPECT_TRUE(s.message().find("8 of 8 regenerated nonces differ") != std::string::npos ||
              s.message().find(" bytes, a plot of 40 nonces has ") != std::string::npos)
      << s.message();
  EXPECT_FALSE(fs::exists(dir / "42_1000_40"));
  EXPECT_FALSE(fs::exists(dir / poc::ProgressRecordFileName({42, 1000, 40})));
}

// A job whose file another plotter holds refuses at once and touches nothing.
TEST(RunPlot, RefusesAFileAnotherPlotterIsWriting) {
  TempFolder dir;
  auto folder = PlotFolder::Open(dir.path());
  ASSERT_TRUE(folder.ok()) << folder.message();
  auto held = LockPlotFile(*folder, poc::UnfinishedPlotFileName({42, 1000, 40}));
  ASSERT_TRUE(held.ok()) << held.message();
  FakeProducer producer;
  Quiet out;
  Status s = RunPlot(Options(dir, 40, 100), producer, out.get(), PatternSource());
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.message(), "another plotter is writing " + (dir / poc::UnfinishedPlotFileName({42, 1000, 40})));
  EXPECT_TRUE(producer.calls.empty());
  EXPECT_FALSE(fs::exists(dir / poc::ProgressRecordFileName({42, 1000, 40})));
  held->lock.reset();
  s = RunPlot(Options(dir, 40, 100), producer, out.get(), PatternSource());
  EXPECT_TRUE(s.ok()) << s.message();
}

// A reservation the volume has no room for fails as a full disk and gives
// back what it took, on ext4 too, which keeps the part a failed fallocate
// reserved (and grows the file); a resumed file keeps its data and length.
TEST(PlotFileReserve, AFailedReservationGivesBackWhatItTook) {
  kyv::testing::SmallVolume volume(kyv::testing::SmallVolume::Kind::kExt4, 48 << 20);
  if (!volume.ok()) GTEST_SKIP() << volume.why();
  auto folder = PlotFolder::Open(volume.path());
  ASSERT_TRUE(folder.ok()) << folder.message();
  const auto freeNow = [&] { return platform::QueryVolumeSpace(volume.path())->freeForCaller; };
  for (const size_t held : {size_t{0}, size_t{1} << 20}) {
    const std::string name = "1_0_" + std::to_string(held) + ".plotting";
    auto file = folder->OpenFile(name);
    ASSERT_TRUE(file.ok()) << file.message();
    const std::string data(held, 'd');
    ASSERT_TRUE((*file)->WriteAt(reinterpret_cast<const uint8_t*>(data.data()), data.size(), 0).ok());
    ASSERT_TRUE((*file)->Sync().ok());
    const uint64_t before = freeNow();
    Status reserved = (*file)->Preallocate(uint64_t{64} << 20);
    ASSERT_FALSE(reserved.ok()) << held;
    EXPECT_EQ(reserved.error().code, kDiskFull) << reserved.message();
    EXPECT_NE(reserved.message().find(folder->PathOf(name)), std::string::npos) << reserved.message();
    ASSERT_TRUE((*file)->Close().ok());
    EXPECT_GE(freeNow() + (64 << 10), before) << "the failed reservation kept space, bytes before " << before;
    EXPECT_TRUE(kyv::testing::FileText(folder->PathOf(name)) == data) << "the file changed, held " << held;
  }
}

// The unfinished file of a stopped job keeps its reservation: a job of
// another plot that the volume then has no room for is refused before it
// takes anything, and the stopped job, resumed, completes.
TEST(RunPlot, AStoppedPlotKeepsItsReservation) {
  kyv::testing::SmallVolume volume(kyv::testing::SmallVolume::Kind::kTmpfs, 100 << 20);
  if (!volume.ok()) GTEST_SKIP() << volume.why();
  PlotOptions first;
  first.account = 42;
  first.start = 1000;
  first.nonces = 256;  // 64 MiB
  first.path = volume.path();
  first.memBytes = 64 * poc::kNonceSize;
  PlotOptions second = first;
  second.start = 5000;
  Quiet out;
  FakeProducer stopping;
  stopping.failAt = 2;
  ASSERT_FALSE(RunPlot(first, stopping, out.get(), PatternSource()).ok());
  ASSERT_TRUE(fs::exists(volume / "42_1000_256.plotting"));

  FakeProducer other;
  Status refused = RunPlot(second, other, out.get(), PatternSource());
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.message().find("not enough free space in " + volume.path() + ": the plot needs 64 MiB more, "),
            std::string::npos)
      << refused.message();
  EXPECT_TRUE(other.calls.empty());
  EXPECT_FALSE(fs::exists(volume / "42_5000_256.plotting"));

  FakeProducer resumed;
  Status done = RunPlot(first, resumed, out.get(), PatternSource());
  ASSERT_TRUE(done.ok()) << done.message();
  EXPECT_EQ(resumed.calls.front().first, 1032u) << "the resumed job started over";
  EXPECT_TRUE(FileHasPattern(volume / "42_1000_256", 1000, 256));
}

// The front end refuses bad arguments before it creates the producer, the
// first thing of a job that takes memory.
TEST(PlotMain, ChecksEveryArgumentBeforeTheProducerExists) {
  TempFolder dir;
  std::ofstream(dir / "1_0_4") << "finished";
  const std::string d = dir.str(), missing = d + "/missing";
  const std::string many = std::to_string(4 * platform::LogicalProcessorCount() + 1);
  const std::vector<std::vector<std::string>> cases = {
      {"-id", "1", "-sn", "0", "-n", "4", "-t", many, "-path", d},
      {"-id", "1", "-sn", "0", "-n", "4", "-path", missing},
      {"-id", "1", "-sn", "0", "-n", "4", "-path", d},
      {"-id", "1", "-sn", "8", "-n", "70368744177663", "-path", d},
  };
  for (const auto& c : cases) {
    const std::vector<std::string_view> args(c.begin(), c.end());
    int made = 0;
    const int status = PlotMain("kyv-plot", args, [&](const PlotOptions&) -> Result<std::unique_ptr<NonceProducer>> {
      ++made;
      return std::unique_ptr<NonceProducer>(new FakeProducer);
    });
    EXPECT_NE(status, 0) << c[c.size() - 1];
    EXPECT_EQ(made, 0) << c[5] << " " << c.back();
  }
  EXPECT_FALSE(fs::exists(dir / poc::UnfinishedPlotFileName({1, 8, 70368744177663})));
}

}  // namespace
}  // namespace kyv::plotter
