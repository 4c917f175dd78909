// The plot job over a fake producer: batch layout in the file, resume after
// a failure, and the refusals (existing file, missing directory, space,
// memory, write errors).
#include "kyv/plotter/run_plot.h"

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "kyv/poc/plot_file.h"
#include "run_tool.h"

namespace kyv::plotter {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;
using testing::TempDir;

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

PlotOptions Options(const TempDir& dir, uint64_t nonces, uint64_t memNonces) {
  PlotOptions o;
  o.account = 42;
  o.start = 1000;
  o.nonces = nonces;
  o.path = dir.str();
  o.mem_bytes = memNonces * poc::kNonceSize;
  return o;
}

// Every scoop of every nonce where the plot format puts it.
bool FileHasPattern(const fs::path& file, uint64_t start, uint64_t nonces) {
  const std::string data = ReadAll(file);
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
  TempDir dir;
  FakeProducer producer;
  Quiet out;
  // Room for 13 nonces: two buffers of 6, so 40 nonces take 7 batches.
  Status s = RunPlot(Options(dir, 40, 13), producer, out.get());
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(producer.calls.size(), 7u);
  EXPECT_EQ(producer.calls.back(), (std::pair<uint64_t, size_t>{1036, 4}));
  EXPECT_TRUE(FileHasPattern(dir.path() / "42_1000_40", 1000, 40));
  EXPECT_FALSE(fs::exists(dir.path() / "42_1000_40.plotting"));
  EXPECT_FALSE(fs::exists(dir.path() / "42_1000_40.progress"));
  const std::string text = out.text();
  EXPECT_NE(text.find("\rCPU: 0 nonces done, ("), std::string::npos) << text;
  EXPECT_NE(text.find("\rCPU: 40 nonces done, ("), std::string::npos) << text;
  EXPECT_NE(text.find("Finished 42_1000_40: 40 nonces in "), std::string::npos) << text;
}

TEST(RunPlot, ResumesAfterAFailureWithoutRedoingFlushedBatches) {
  TempDir dir;
  {
    FakeProducer failing;
    failing.failAt = 3;
    Quiet out;
    Status s = RunPlot(Options(dir, 40, 13), failing, out.get());
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.message(), "producer failed");
  }
  EXPECT_FALSE(fs::exists(dir.path() / "42_1000_40"));
  EXPECT_TRUE(fs::exists(dir.path() / "42_1000_40.plotting"));
  FakeProducer producer;
  Quiet out;
  Status s = RunPlot(Options(dir, 40, 100), producer, out.get());  // other -mem: one batch
  ASSERT_TRUE(s.ok()) << s.message();
  ASSERT_EQ(producer.calls.size(), 1u);
  EXPECT_EQ(producer.calls[0], (std::pair<uint64_t, size_t>{1012, 28}));
  EXPECT_TRUE(FileHasPattern(dir.path() / "42_1000_40", 1000, 40));
  EXPECT_NE(out.text().find("\rCPU: 12 nonces done"), std::string::npos);
}

TEST(RunPlot, RefusesWithOneLineAndLeavesFilesAlone) {
  TempDir dir;
  FakeProducer producer;
  Quiet out;
  fs::create_directory(dir.path() / "sub");
  std::ofstream(dir.path() / "a_file") << "x";
  std::ofstream(dir.path() / "sub" / "42_1000_4") << "finished";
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
      {opts((dir.path() / "missing").string(), 4, 8), 0, "directory does not exist"},
      {opts((dir.path() / "a_file").string(), 4, 8), 0, "not a directory"},
      {opts((dir.path() / "sub").string(), 4, 8), 0, "already exists"},
      {opts(dir.str(), 1000000000000, 8), 0, "not enough free space"},
      {opts(dir.str(), 64, 8), 7 * poc::kNonceSize, "-mem 2 MiB is too small"},
  };
  for (const auto& c : cases) {
    producer.working = c.working;
    Status s = RunPlot(c.options, producer, out.get());
    ASSERT_FALSE(s.ok()) << c.messagePart;
    EXPECT_NE(s.message().find(c.messagePart), std::string::npos) << s.message();
    EXPECT_EQ(s.message().find('\n'), std::string::npos);
  }
  EXPECT_TRUE(producer.calls.empty());
  EXPECT_EQ(ReadAll(dir.path() / "sub" / "42_1000_4"), "finished");
}

// A file-size limit makes allocation or writing fail like a full disk: the
// job reports it and leaves no finished-looking file.
TEST(RunPlot, WriteFailureIsReported) {
  TempDir dir;
  FakeProducer producer;
  Quiet out;
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 1 << 20;
  setrlimit(RLIMIT_FSIZE, &small);
  Status s = RunPlot(Options(dir, 16, 20), producer, out.get());
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.message().find("42_1000_16.plotting"), std::string::npos) << s.message();
  EXPECT_NE(s.message().find("File too large"), std::string::npos) << s.message();
  EXPECT_FALSE(fs::exists(dir.path() / "42_1000_16"));
}

}  // namespace
}  // namespace kyv::plotter
