#include "kyv/miner/rolling_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <vector>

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

// Sizes in MiB as the settings give them, in bytes: values whose bytes
// would pass 64 bits are cut to the largest size, never wrapped to 0.
TEST(RollingFile, LogSizeLimitInBytesIsClamped) {
  std::string warning;
  EXPECT_EQ(LogFileLimitBytes(20, warning), uint64_t{20} << 20);
  EXPECT_EQ(warning, "");
  EXPECT_EQ(LogFileLimitBytes(kMaxLogFileMiB, warning), kMaxLogFileMiB << 20);
  EXPECT_EQ(warning, "");
  for (const int64_t mib : {int64_t{1} << 44, int64_t{1} << 62, INT64_MAX, int64_t(kMaxLogFileMiB) + 1}) {
    SCOPED_TRACE(mib);
    warning.clear();
    EXPECT_EQ(LogFileLimitBytes(mib, warning), kMaxLogFileMiB << 20);
    EXPECT_EQ(warning, "logfile_max_size " + std::to_string(mib) + " is above the largest log file size; using " +
                           std::to_string(kMaxLogFileMiB) + " MiB");
  }
}

struct Records : LogSink {
  std::vector<std::string> lines;
  void Write(const LogRecord& r) override {
    lines.push_back(std::string(LogLevelName(r.level)) + " " + std::string(r.message));
  }
};

// A log file that cannot be written (a full disk: /dev/full) drops its lines;
// the other sinks hear of it once, and once more when it is written again.
TEST_F(RollingFileTest, FullDiskIsReportedOnceToTheOtherSinks) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  fs::create_directories(dir_ / "log");
  const fs::path log = dir_ / "log/kyv-mine.log";
  fs::create_symlink("/dev/full", log);
  auto file = RollingFile::Open(dir_ / "log", 1 << 20, 2);
  ASSERT_TRUE(file.ok()) << file.message();
  auto* records = new Records;
  Logger logger;
  logger.AddSink(MakeFileSink(*LogPattern::Compile("{m}{n}"), std::move(*file)));
  logger.AddSink(std::unique_ptr<LogSink>(records));
  for (int i = 0; i < 5; ++i) logger.Info("line " + std::to_string(i));
  const std::string dropping = "WARN cannot write the log file " + dir_ / "log" +
                               "/kyv-mine.log: No space left on device; log lines are dropped until it can be "
                               "written again";
  EXPECT_EQ(records->lines, (std::vector<std::string>{"INFO line 0", dropping, "INFO line 1", "INFO line 2",
                                                     "INFO line 3", "INFO line 4"}));

  // Room again: the file takes lines again, and that is said once too.
  fs::remove(log);
  std::ofstream(log).close();
  records->lines.clear();
  for (int i = 5; i < 8; ++i) logger.Info("line " + std::to_string(i));
  EXPECT_EQ(std::count_if(records->lines.begin(), records->lines.end(),
                          [](const std::string& l) { return l.find("is written again") != std::string::npos; }),
            1);
  EXPECT_NE(Slurp(log).find("line 7\n"), std::string::npos);
}

}  // namespace
}  // namespace kyv::miner
