// No child outlives its parent: a child of a process killed with SIGKILL
// dies with it, also when the thread that started it has ended before.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "child_fixture.h"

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

// True once pid is gone or a zombie that only waits for its new parent to
// reap it.
bool Ended(long long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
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
  const long long pid = std::stoll(said.substr(at + 8));
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Ended(pid) && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(Ended(pid)) << "the sleeper outlived its parent";
  if (!Ended(pid)) ::kill(static_cast<pid_t>(pid), SIGKILL);
}

}  // namespace
}  // namespace kyv::platform
