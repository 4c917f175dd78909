// Whole plot jobs on the OpenCL device: the file equals the portable
// generator's plot byte for byte, whatever the batching.
#include "kyv/gpuplot/gpu_plot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gpu_fixture.h"
#include "kyv/gpuplot/kernel_sources.h"
#include "kyv/poc/nonce.h"

namespace kyv::gpuplot {
namespace {

namespace fs = std::filesystem;

// Gives each test a randomly named folder of its own and removes it with its contents afterwards,
// so tests can expect it to start empty.
class GpuPlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kyv-gpuplot-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Opens the engines on the same device. A failure is recorded but does not stop the caller,
  // because a function that returns a value cannot use ASSERT; callers must therefore compare the
  // size of the result.
  static std::vector<std::unique_ptr<GpuNonceEngine>> openEngines(size_t count) {
    std::vector<std::unique_ptr<GpuNonceEngine>> engines;
    for (size_t i = 0; i < count; ++i) {
      auto engine = GpuNonceEngine::Open(testing::SmallDevice(), EmbeddedKernelSources());
      EXPECT_TRUE(engine.ok()) << engine.message();
      if (engine) engines.push_back(std::move(*engine));
    }
    return engines;
  }

  // Binary mode keeps plot bytes unchanged where text mode would translate line ends.
  static std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir_;
};

TEST_F(GpuPlotTest, FileEqualsPortablePlot) {
  KYV_REQUIRE_OPENCL();
  struct Case {
    uint64_t account;
    uint64_t start;
    uint64_t nonces;
    size_t engines;
    // Upper bound on the nonces in a batch; UINT64_MAX leaves the engine's own 16. So 37 nonces
    // run as 16 + 16 + 5, and 13 under a limit of 5 as 5 + 5 + 3.
    uint64_t batchLimit;
  };
  // Batches of 16 (the work size) with a short last one; two engines taking
  // turns; a -mem limit of 5 nonces per batch; a single nonce.
  const Case cases[] = {
      {11424087411148401423ull, 0, 37, 1, UINT64_MAX},
      {7009665667967103287ull, 1000, 35, 2, UINT64_MAX},
      {4297397359864028267ull, 0xFFFFFFF0ull, 13, 1, 5},
      {10282355196851764065ull, 6729, 1, 2, UINT64_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.account << "_" << c.start << "_" << c.nonces);
    auto engines = openEngines(c.engines);
    ASSERT_EQ(engines.size(), c.engines);
    auto writer = PlotWriter::Create(dir_, c.account, c.start, c.nonces);
    ASSERT_TRUE(writer.ok()) << writer.message();
    EXPECT_EQ((*writer)->tempPath().filename().string(),
              std::to_string(c.account) + "_" + std::to_string(c.start) + "_" +
                  std::to_string(c.nonces) + ".plotting");
    std::ostringstream progress;
    Status run = RunGpuPlot({c.account, c.start, c.nonces, c.batchLimit}, engines, **writer,
                            progress);
    ASSERT_TRUE(run.ok()) << run.message();
    // A successful run also completes the file: the temporary name is gone and the plot is found
    // under finalPath().
    EXPECT_FALSE(fs::exists((*writer)->tempPath()));

    // The reference is generated in one piece. ScoopMajor(nonces) places the same scoop of all
    // nonces side by side, so the layout depends on the plot's total count and each batch has to
    // be scattered across the file.
    std::string expected(c.nonces * kNonceBytes, '\0');
    poc::GenerateNonces(c.account, c.start, c.nonces, reinterpret_cast<uint8_t*>(expected.data()),
                        poc::ScoopMajor(c.nonces));
    // Compared inside EXPECT_TRUE so that a mismatch does not print two binary plots.
    EXPECT_TRUE(readFile((*writer)->finalPath()) == expected);
    // MatchesRegex covers the whole text, so the CPU line must be the last thing written. Its
    // leading carriage return puts it over the previous progress.
    EXPECT_THAT(progress.str(),
                ::testing::MatchesRegex(".*\rCPU: " + std::to_string(c.nonces) +
                                        " nonces done, \\([0-9]+ nonces/min\\)"));
  }
}

TEST_F(GpuPlotTest, WriterRefusesMissingFolderAndExistingPlot) {
  auto missing = PlotWriter::Create(dir_ / "absent", 1, 0, 4);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.message(), "No such directory: " + (dir_ / "absent").string());

  // A plot is named account_start_nonces, so this file occupies the name of the job below. Its
  // text is read again afterwards to show that the refusal left it alone.
  std::ofstream(dir_ / "1_0_4") << "an earlier plot";
  auto existing = PlotWriter::Create(dir_, 1, 0, 4);
  ASSERT_FALSE(existing.ok());
  EXPECT_THAT(existing.message(), ::testing::EndsWith("1_0_4 already exists"));
  EXPECT_EQ(readFile(dir_ / "1_0_4"), "an earlier plot");
}

TEST_F(GpuPlotTest, UnfinishedPlotLeavesNoFileBehind) {
  {
    // The writer lives only in this block, because it is its destruction that has to delete the
    // temporary file.
    auto writer = PlotWriter::Create(dir_, 1, 0, 4);
    ASSERT_TRUE(writer.ok()) << writer.message();
    // The file has its full size before the first batch is written.
    EXPECT_EQ(fs::file_size((*writer)->tempPath()), 4 * kNonceBytes);
    // Nonces 3 and 4 are offered, but a plot of 4 ends with nonce 3, so the batch must be refused.
    EXPECT_FALSE((*writer)->WriteBatch(3, 2, std::vector<uint8_t>(2 * kNonceBytes)).ok());
  }
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(GpuPlotTest, WriterRefusesPlotLargerThanFreeSpace) {
  // 1024 nonces more than fit, a margin in case other programs free some space before the writer
  // checks.
  const uint64_t huge = fs::space(dir_).available / kNonceBytes + 1024;
  auto writer = PlotWriter::Create(dir_, 1, 0, huge);
  ASSERT_FALSE(writer.ok());
  EXPECT_THAT(writer.message(), ::testing::StartsWith("Not enough free space in "));
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
}  // namespace kyv::gpuplot
