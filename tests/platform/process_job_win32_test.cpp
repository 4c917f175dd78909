// Every child is in a job that ends it with its parent: a child of a process
// that dies abruptly does not outlive it.
#include "kyv/platform/windows_api.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "child_fixture.h"
#include "kyv/platform/win32_text.h"

namespace kyv::platform {
namespace {

// Run by the next test as a process of its own: starts a long sleeper,
// reports its id and dies at once, as a crash would end it.
TEST(ProcessJobWin32, DISABLED_StartsASleeperAndDies) {
  testing::RunningChild child = testing::StartChild({"--sleep-ms", "60000"});
  ASSERT_NE(child.process, nullptr);
  std::printf("sleeper %lld\n", static_cast<long long>(child.process->Pid()));
  std::fflush(stdout);
  ::TerminateProcess(::GetCurrentProcess(), 7);
}

TEST(ProcessJobWin32, ChildrenEndWithTheirParent) {
  wchar_t self[MAX_PATH] = {};
  ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  Result<Pipe> out = Pipe::Create();
  Result<Pipe> err = Pipe::Create();
  ASSERT_TRUE(out.ok() && err.ok());
  auto parent = Process::Start({win32::Narrow(self),
                                {"--gtest_also_run_disabled_tests",
                                 "--gtest_filter=ProcessJobWin32.DISABLED_StartsASleeperAndDies"},
                                true},
                               *out, *err);
  ASSERT_TRUE(parent.ok()) << parent.message();
  const std::string said = testing::ReadAll(out->TakeReadEnd());
  testing::ReadAll(err->TakeReadEnd());
  EXPECT_EQ(*(*parent)->Wait(), 7);
  const size_t at = said.find("sleeper ");
  ASSERT_NE(at, std::string::npos) << said;
  const auto pid = static_cast<DWORD>(std::stoul(said.substr(at + 8)));
  HANDLE sleeper = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (sleeper == nullptr) return;  // already gone
  EXPECT_EQ(::WaitForSingleObject(sleeper, 10000), WAIT_OBJECT_0) << "the sleeper outlived its parent";
  ::CloseHandle(sleeper);
}

}  // namespace
}  // namespace kyv::platform
