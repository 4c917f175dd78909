// The POSIX home folder rule and the processor count under an affinity mask.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "kyv/platform/system.h"
#include "kyv/testing/scoped_env.h"

namespace kyv::platform {
namespace {

using kyv::testing::ScopedEnv;

TEST(SystemPosix, HomeFolderFromHomeElseThePasswordDatabase) {
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  // Copied at once, because getpwuid returns static storage that a later lookup may overwrite.
  const std::string account = entry->pw_dir;
  struct Case {
    const char* home;
    std::string expected;
  };
  // An empty HOME counts as unset here and falls back to the account's folder.
  const Case cases[] = {{"/home/someone else", "/home/someone else"}, {nullptr, account}, {"", account}};
  for (const Case& c : cases) {
    ScopedEnv home("HOME", c.home ? std::optional<std::string>(c.home) : std::nullopt);
    Result<std::string> got = AccountHomeFolder();
    ASSERT_TRUE(got.ok()) << got.message();
    EXPECT_EQ(*got, c.expected) << (c.home ? c.home : "(unset)");
  }
  // The plain lookup, by contrast, keeps an empty value distinct from an unset one.
  ScopedEnv empty("HOME", "");
  EXPECT_EQ(GetEnvironmentVariable("HOME"), std::optional<std::string>(""));
}

// sched_getaffinity(0) is the calling thread's mask, so narrowing this
// thread's mask shows whether the count follows it.
TEST(SystemPosix, ProcessorCountFollowsTheAffinityMask) {
  cpu_set_t original;
  CPU_ZERO(&original);
  ASSERT_EQ(::sched_getaffinity(0, sizeof original, &original), 0);
  EXPECT_EQ(LogicalProcessorCount(), static_cast<unsigned>(CPU_COUNT(&original)));

  cpu_set_t reduced;
  CPU_ZERO(&reduced);
  int kept = 0;
  // Keeps the lowest one or two allowed processors: a mask of 4, 5 and 6 becomes 4 and 5, while a
  // single-processor mask stays as it is and gives 1.
  for (int cpu = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu) {
    if (CPU_ISSET(cpu, &original)) {
      CPU_SET(cpu, &reduced);
      ++kept;
    }
  }
  ASSERT_EQ(::sched_setaffinity(0, sizeof reduced, &reduced), 0);
  const unsigned count = LogicalProcessorCount();
  // The mask is restored before the count is compared, so a mismatch does not leave later tests on
  // the reduced mask.
  ASSERT_EQ(::sched_setaffinity(0, sizeof original, &original), 0);
  EXPECT_EQ(count, static_cast<unsigned>(kept));
}

}  // namespace
}  // namespace kyv::platform
