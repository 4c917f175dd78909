// Whole plot jobs through the plotter's job runner: the GPU producer's file
// equals the CPU producer's byte for byte, whatever the batching.
#include "kyv/gpuplot/gpu_producer.h"

#include <gtest/gtest.h>

#include "kyv/poc/plot_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gpu_fixture.h"
#include "kyv/plotter/cpu_producer.h"
#include "kyv/plotter/run_plot.h"
#include "kyv/poc/constants.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::gpuplot {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class GpuProducerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "gpu");
    fs::create_directories(root_ / "cpu");
  }

  // Runs the job into root_/<sub>, returns the progress text.
  std::string run(plotter::PlotOptions options, const std::string& sub,
                  plotter::NonceProducer& producer) {
    options.path = (root_ / sub).string();
    std::FILE* out = std::tmpfile();
    Status status = plotter::RunPlot(options, producer, out);
    EXPECT_TRUE(status.ok()) << status.message();
    std::string text(static_cast<size_t>(std::ftell(out)), '\0');
    std::rewind(out);
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    return text;
  }

  kyv::testing::TempFolder folder_{"gpuplot"};
  fs::path root_ = folder_.path();
};

TEST_F(GpuProducerTest, WritesTheCpuPlottersFile) {
  KYV_REQUIRE_OPENCL();
  struct Case {
    uint64_t account;
    uint64_t start;
    uint64_t nonces;
    size_t devices;
    uint64_t memMiB;
  };
  // One batch with a short last sub-batch of 5 (37 = 2 * 16 + 5); two
  // devices taking turns; -mem small enough for two alternating batches of
  // a few nonces; a single nonce on two devices.
  const Case cases[] = {
      {11424087411148401423ull, 0, 37, 1, 1024},
      {7009665667967103287ull, 1000, 35, 2, 1024},
      {4297397359864028267ull, 0xFFFFFFF0ull, 13, 1, 10},
      {10282355196851764065ull, 6729, 1, 2, 1024},
  };
  for (const Case& c : cases) {
    const std::string name = poc::FormatPlotFileName({c.account, c.start, c.nonces});
    SCOPED_TRACE(name);
    auto gpu = GpuNonceProducer::Open(
        std::vector<DeviceConfig>(c.devices, testing::SmallDevice()), EmbeddedKernelSources());
    ASSERT_TRUE(gpu.ok()) << gpu.message();
    plotter::CpuNonceProducer cpu(2);
    plotter::PlotOptions options;
    options.account = c.account;
    options.start = c.start;
    options.nonces = c.nonces;
    options.memBytes = c.memMiB << 20;

    const std::string progress = run(options, "gpu", **gpu);
    // The reference needs room for its hashing scratch; its file does not
    // depend on the memory it was given.
    plotter::PlotOptions reference = options;
    reference.memBytes = uint64_t{1024} << 20;
    run(reference, "cpu", cpu);
    EXPECT_TRUE(ReadFile(root_ / "gpu" / name) == ReadFile(root_ / "cpu" / name));
    EXPECT_EQ(fs::file_size(root_ / "gpu" / name), c.nonces * poc::kNonceSize);
    EXPECT_FALSE(fs::exists(root_ / "gpu" / (name + std::string(poc::kUnfinishedSuffix))));
    EXPECT_NE(progress.find("\rCPU: " + std::to_string(c.nonces) + " nonces done, ("),
              std::string::npos)
        << progress;
  }
}

}  // namespace
}  // namespace kyv::gpuplot
