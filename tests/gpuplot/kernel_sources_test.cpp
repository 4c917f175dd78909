#include "kyv/gpuplot/kernel_sources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace kyv::gpuplot {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(KernelSources, BuiltInCopiesEqualTheKernelFiles) {
  const std::filesystem::path dir = KYV_GPUPLOT_KERNEL_DIR;
  const KernelSources sources = EmbeddedKernelSources();
  EXPECT_EQ(sources.util, ReadFile(dir / "util.cl"));
  EXPECT_EQ(sources.shabal, ReadFile(dir / "shabal.cl"));
  EXPECT_EQ(sources.nonce, ReadFile(dir / "nonce.cl"));
  EXPECT_FALSE(sources.nonce.empty());
}

TEST(KernelSources, FileBesideTheProgramReplacesOnlyItsOwnCopy) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kyv-gpuplot-kernels-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "shabal.cl", std::ios::binary) << "// changed\n";

  auto loaded = LoadKernelSources(dir);
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(loaded.ok()) << loaded.message();
  const KernelSources builtIn = EmbeddedKernelSources();
  EXPECT_EQ(loaded->shabal, "// changed\n");
  EXPECT_EQ(loaded->util, builtIn.util);
  EXPECT_EQ(loaded->nonce, builtIn.nonce);
}

TEST(KernelSources, MissingFolderMeansBuiltInCopies) {
  auto loaded = LoadKernelSources("/nonexistent/kernel");
  ASSERT_TRUE(loaded.ok()) << loaded.message();
  EXPECT_EQ(loaded->shabal, EmbeddedKernelSources().shabal);
}

}  // namespace
}  // namespace kyv::gpuplot
