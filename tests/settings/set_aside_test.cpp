// Keeping a file that failed to load: .bad, then .bad.1, ..., never over an
// older kept file; the bytes whole, however many.
#include "kyv/settings/set_aside.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kyv/testing/temp_folder.h"

namespace kyv::settings {
namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(SetAside, TakesTheFirstFreeNameAndKeepsOlderFiles) {
  kyv::testing::TempFolder dir;
  const std::string path = dir / "config.yaml";
  const std::string large(3 << 20, '\xFF');  // beyond what a reader takes
  Write(path + ".bad.1", "kept one");
  const std::string contents[] = {"first", large, "third", "fourth"};
  const std::string names[] = {".bad", ".bad.2", ".bad.3", ".bad.4"};
  for (std::size_t i = 0; i < std::size(contents); ++i) {
    Write(path, contents[i]);
    const Result<std::string> kept = SetAside(path);
    ASSERT_TRUE(kept.ok()) << kept.message();
    EXPECT_EQ(*kept, path + names[i]);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  for (std::size_t i = 0; i < std::size(contents); ++i) EXPECT_EQ(Read(path + names[i]), contents[i]) << names[i];
  EXPECT_EQ(Read(path + ".bad.1"), "kept one");
}

TEST(SetAside, AFileThatIsNotThereIsAFailure) {
  kyv::testing::TempFolder dir;
  const Result<std::string> kept = SetAside(dir / "config.yaml");
  ASSERT_FALSE(kept.ok());
  EXPECT_EQ(kept.message().rfind(dir / "config.yaml", 0), 0u) << kept.message();
  EXPECT_FALSE(std::filesystem::exists(dir / "config.yaml.bad"));
}

}  // namespace
}  // namespace kyv::settings
