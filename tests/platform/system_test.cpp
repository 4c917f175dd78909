/*
 * Compares the working directory with the standard library's answer, and checks environment
 * lookups without a result and an exit that runs no handlers.
 */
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
