/*
 * Compares the kernel texts built into the program with the files they come from, then checks how
 * files in a folder take their place. Each of the three texts is replaced on its own, and one
 * without a file keeps its built-in copy.
 */
#include "kyv/gpuplot/kernel_sources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kyv/testing/temp_folder.h"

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
  // A file that cannot be opened reads as empty text, so without this line two empty texts would
  // pass as equal.
  EXPECT_FALSE(sources.nonce.empty());
}

TEST(KernelSources, FileBesideTheProgramReplacesOnlyItsOwnCopy) {
  const kyv::testing::TempFolder folder("gpuplot-kernels");
  const std::filesystem::path dir = folder.path();
  // The unnamed stream is closed at the end of this statement, so the text is on disk before it is
  // loaded.
  std::ofstream(dir / "shabal.cl", std::ios::binary) << "// changed\n";

  auto loaded = LoadKernelSources(dir);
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
