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

namespace kyv::platform {
namespace {

// Changes HOME for one test and puts the old value back.
class ScopedHome {
 public:
  explicit ScopedHome(const char* value) : old_(GetEnvironmentVariable("HOME")) {
    if (value != nullptr) {
      ::setenv("HOME", value, 1);
    } else {
      ::unsetenv("HOME");
    }
  }
  ~ScopedHome() {
    if (old_) {
      ::setenv("HOME", old_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
  }
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

 private:
  std::optional<std::string> old_;
};

TEST(SystemPosix, HomeFolderFromHomeElseThePasswordDatabase) {
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  const std::string account = entry->pw_dir;
  struct Case {
    const char* home;
    std::string expected;
  };
  const Case cases[] = {{"/home/someone else", "/home/someone else"}, {nullptr, account}, {"", account}};
  for (const Case& c : cases) {
    ScopedHome home(c.home);
    Result<std::string> got = AccountHomeFolder();
    ASSERT_TRUE(got.ok()) << got.message();
    EXPECT_EQ(*got, c.expected) << (c.home ? c.home : "(unset)");
  }
  ScopedHome empty("");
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
  for (int cpu = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu) {
    if (CPU_ISSET(cpu, &original)) {
      CPU_SET(cpu, &reduced);
      ++kept;
    }
  }
  ASSERT_EQ(::sched_setaffinity(0, sizeof reduced, &reduced), 0);
  const unsigned count = LogicalProcessorCount();
  ASSERT_EQ(::sched_setaffinity(0, sizeof original, &original), 0);
  EXPECT_EQ(count, static_cast<unsigned>(kept));
}

}  // namespace
}  // namespace kyv::platform
