// The plot job over a fake producer: batch layout in the file, resume after
// a failure, and the refusals (existing file, missing directory, space,
// memory, write errors).
#include "kyv/plotter/run_plot.h"

#include <sys/resource.h>

#include <csignal>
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
#include "plot_lock.h"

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
bool FileHasPattern(const fs::path& file, uint64_t start, uint64_t nonces) {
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
  EXPECT_FALSE(fs::exists(dir / "42_1000_40.plotting"));
  EXPECT_FALSE(fs::exists(dir / "42_1000_40.progress"));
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
  EXPECT_TRUE(fs::exists(dir / "42_1000_40.plotting"));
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
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 1 << 20;
  setrlimit(RLIMIT_FSIZE, &small);
  Status s = RunPlot(Options(dir, 16, 20), producer, out.get(), PatternSource());
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.message().find("42_1000_16.plotting"), std::string::npos) << s.message();
  EXPECT_NE(s.message().find("File too large"), std::string::npos) << s.message();
  EXPECT_FALSE(fs::exists(dir / "42_1000_16"));
}

// A record that claims every nonce over a file that holds none of them: the
// check before the rename catches it, the file keeps its name, and the
// record is gone so the next run plots everything.
TEST(RunPlot, FinalCheckRefusesAFileThatDoesNotMatchItsRecord) {
  TempFolder dir;
  std::ofstream(dir / "42_1000_40.plotting", std::ios::binary)
      << std::string(poc::PlotFileSize(40), '\0');
  std::ofstream(dir / "42_1000_40.progress") << "kyv-plot-progress 1 42 1000 40 40\n";
  FakeProducer producer;
  Quiet out;
  Status s = RunPlot(Options(dir, 40, 100), producer, out.get(), PatternSource());
  ASSERT_FALSE(s.ok());
  EXPECT_TRUE(producer.calls.empty());
  EXPECT_NE(s.message().find("8 of 8 regenerated nonces differ from "), std::string::npos) << s.message();
  EXPECT_NE(s.message().find("first bad nonce 1000"), std::string::npos) << s.message();
  EXPECT_EQ(s.message().find('\n'), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "42_1000_40"));
  EXPECT_TRUE(fs::exists(dir / "42_1000_40.plotting"));
  EXPECT_FALSE(fs::exists(dir / "42_1000_40.progress"));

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
  EXPECT_TRUE(fs::exists(dir / "42_1000_40.plotting"));

  fs::resize_file(dir / "42_1000_40.plotting", poc::PlotFileSize(40) - 4096);
  std::ofstream(dir / "42_1000_40.progress") << "kyv-plot-progress 1 42 1000 40 40\n";
  // The allocation extends the short file with zeros (the lost last 4096
  // bytes held scoop 4095 of every nonce, so every sample differs); a file
  // system that cannot allocate keeps it short, and the check says so.
  s = RunPlot(Options(dir, 40, 100), producer, out.get(), reference);
  ASSERT_FALSE(s.ok());
  EXPECT_TRUE(s.message().find("8 of 8 regenerated nonces differ") != std::string::npos ||
              s.message().find(" bytes, a plot of 40 nonces has ") != std::string::npos)
      << s.message();
  EXPECT_FALSE(fs::exists(dir / "42_1000_40"));
  EXPECT_FALSE(fs::exists(dir / "42_1000_40.progress"));
}

// A job whose file another plotter holds refuses at once and touches nothing.
TEST(RunPlot, RefusesAFileAnotherPlotterIsWriting) {
  TempFolder dir;
  auto held = LockPlotFile((dir / "42_1000_40.plotting"));
  ASSERT_TRUE(held.ok()) << held.message();
  FakeProducer producer;
  Quiet out;
  Status s = RunPlot(Options(dir, 40, 100), producer, out.get(), PatternSource());
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.message(), "another plotter is writing " + (dir / "42_1000_40.plotting"));
  EXPECT_TRUE(producer.calls.empty());
  EXPECT_FALSE(fs::exists(dir / "42_1000_40.progress"));
  held->lock.reset();
  s = RunPlot(Options(dir, 40, 100), producer, out.get(), PatternSource());
  EXPECT_TRUE(s.ok()) << s.message();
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
  EXPECT_FALSE(fs::exists(dir / "1_8_70368744177663.plotting"));
}

}  // namespace
}  // namespace kyv::plotter
