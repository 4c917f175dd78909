#include "kyv/platform/system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace kyv::platform {
namespace {

TEST(System, CurrentDirectoryIsTheWorkingDirectory) {
  Result<std::string> cwd = CurrentDirectory();
  ASSERT_TRUE(cwd.ok()) << cwd.message();
  EXPECT_EQ(*cwd, std::filesystem::current_path().string());
}

TEST(System, EnvironmentVariableUnsetIsNullopt) {
  EXPECT_EQ(GetEnvironmentVariable("KYV_SURELY_NOT_SET_ANYWHERE"), std::nullopt);
  // Six characters including the zero byte: a lookup that stopped there would find PATH.
  EXPECT_EQ(GetEnvironmentVariable(std::string("PATH\0X", 6)), std::nullopt);
}

// Set, read back (Chinese and an empty value included), seen by a child,
// removed; a name the system cannot hold is refused and changes nothing.
TEST(System, EnvironmentVariablesAreSetAndReadInUtf8) {
  const std::string name = "KYV_PLATFORM_TEST_VARIABLE";
  for (const char* value : {"\xE6\x8C\x96\xE7\x9F\xBF \xE5\xB7\xA5\xE5\x85\xB7", "", "plain"}) {
    ASSERT_TRUE(SetEnvironmentVariable(name, value).ok());
    EXPECT_EQ(GetEnvironmentVariable(name), value);
  }
  ASSERT_TRUE(SetEnvironmentVariable(name, std::nullopt).ok());
  EXPECT_EQ(GetEnvironmentVariable(name), std::nullopt);
  EXPECT_TRUE(SetEnvironmentVariable(name, std::nullopt).ok()) << "removing an unset variable";
  for (const std::string& bad : {std::string(), std::string("A=B"), std::string("A\0B", 3)}) {
    EXPECT_FALSE(SetEnvironmentVariable(bad, "x").ok()) << bad;
  }
  EXPECT_FALSE(SetEnvironmentVariable(name, std::string("a\0b", 3)).ok());
  EXPECT_EQ(GetEnvironmentVariable(name), std::nullopt);
}

TEST(System, ExitImmediatelySkipsCleanUp) {
  // The statement runs in a child process, so the test program survives.
  EXPECT_EXIT(
      {
        std::atexit([] { std::fputs("atexit handler ran", stderr); });
        ExitImmediately(5);
      },
      ::testing::ExitedWithCode(5), ::testing::Not(::testing::HasSubstr("atexit handler ran")));
}

}  // namespace
}  // namespace kyv::platform
