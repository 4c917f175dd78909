// No child outlives its parent: a child of a process killed with SIGKILL
// dies with it, also when the thread that started it has ended before.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "child_fixture.h"
#include "kyv/testing/process_ended.h"

namespace kyv::platform {
namespace {

// Run by the next test as a process of its own: starts a long sleeper from
// a thread that ends at once, reports the sleeper's id and is killed.
TEST(ProcessJobPosix, DISABLED_StartsASleeperAndIsKilled) {
  testing::RunningChild child;
  std::thread([&child] { child = testing::StartChild({"--sleep-ms", "60000"}); }).join();
  ASSERT_NE(child.process, nullptr);
  std::printf("sleeper %lld\n", static_cast<long long>(child.process->Pid()));
  std::fflush(stdout);
  ::raise(SIGKILL);
}

TEST(ProcessJobPosix, ChildrenEndWithTheirParent) {
  char self[4096] = {};
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  Result<Pipe> out = Pipe::Create();
  Result<Pipe> err = Pipe::Create();
  ASSERT_TRUE(out.ok() && err.ok());
  auto parent = Process::Start({self,
                                {"--gtest_also_run_disabled_tests",
                                 "--gtest_filter=ProcessJobPosix.DISABLED_StartsASleeperAndIsKilled"},
                                true},
                               *out, *err);
  ASSERT_TRUE(parent.ok()) << parent.message();
  const std::string said = testing::ReadAll(out->TakeReadEnd());
  testing::ReadAll(err->TakeReadEnd());
  EXPECT_EQ(*(*parent)->Wait(), 128 + SIGKILL);
  const size_t at = said.find("sleeper ");
  ASSERT_NE(at, std::string::npos) << said;
  const int64_t pid = std::stoll(said.substr(at + 8));
  EXPECT_TRUE(testing::WaitUntilEnded(pid)) << "the sleeper outlived its parent";
  if (!testing::ProcessEnded(pid)) ::kill(static_cast<pid_t>(pid), SIGKILL);
}

}  // namespace
}  // namespace kyv::platform
