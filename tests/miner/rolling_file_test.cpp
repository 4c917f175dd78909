#include "kyv/miner/rolling_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kyv/testing/temp_folder.h"

namespace kyv::miner {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class RollingFileTest : public ::testing::Test {
 protected:
  kyv::testing::TempFolder dir_{"rolling"};
};

TEST_F(RollingFileTest, RollsAtTheLimitAndKeepsMaxFiles) {
  auto file = RollingFile::Open(dir_ / "log", 25, 3);
  ASSERT_TRUE(file.ok()) << file.message();
  for (int i = 0; i < 7; ++i) (*file)->Write("line " + std::to_string(i) + " 123456\n");  // 14 bytes
  // Each file holds one line (two would pass 25 bytes); three files are kept.
  EXPECT_EQ(Slurp(dir_ / "log/kyv-mine.log"), "line 6 123456\n");
  EXPECT_EQ(Slurp(dir_ / "log/kyv-mine.1.log"), "line 5 123456\n");
  EXPECT_EQ(Slurp(dir_ / "log/kyv-mine.2.log"), "line 4 123456\n");
  EXPECT_FALSE(fs::exists(dir_ / "log/kyv-mine.3.log"));
}

TEST_F(RollingFileTest, AppendsAcrossRestartsAndCountsExistingSize) {
  {
    auto file = RollingFile::Open(dir_ / "log", 30, 2);
    ASSERT_TRUE(file.ok());
    (*file)->Write("first 0123456789\n");  // 17 bytes
  }
  auto file = RollingFile::Open(dir_ / "log", 30, 2);
  ASSERT_TRUE(file.ok());
  (*file)->Write("second 012345678\n");  // would make 34 > 30: rolls first
  EXPECT_EQ(Slurp(dir_ / "log/kyv-mine.1.log"), "first 0123456789\n");
  EXPECT_EQ(Slurp(dir_ / "log/kyv-mine.log"), "second 012345678\n");
}

TEST_F(RollingFileTest, OpenFailsWhenTheFolderCannotBeMade) {
  std::ofstream(dir_ / "log") << "a file where the folder should be";
  auto file = RollingFile::Open(dir_ / "log", 100, 2);
  EXPECT_FALSE(file.ok());
}

}  // namespace
}  // namespace kyv::miner
