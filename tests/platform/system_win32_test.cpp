// The Windows home folder, environment variables in UTF-8 and the processor
// count under an affinity mask.
#include <windows.h>
#undef GetEnvironmentVariable
#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <string>

#include "kyv/platform/system.h"
#include "kyv/testing/scoped_env.h"

namespace kyv::platform {
namespace {

using kyv::testing::ScopedEnv;

// The profile directory comes from the account, with backslashes, whatever
// the environment says.
TEST(SystemWin32, HomeFolderIsTheAccountsProfileDirectory) {
  Result<std::string> home = AccountHomeFolder();
  ASSERT_TRUE(home.ok()) << home.message();
  EXPECT_EQ(std::optional<std::string>(*home), GetEnvironmentVariable("USERPROFILE"));
  EXPECT_NE(home->find('\\'), std::string::npos) << *home;
  EXPECT_EQ(home->find('/'), std::string::npos) << *home;

  ScopedEnv profile("USERPROFILE", "D:\\elsewhere");
  ScopedEnv posixHome("HOME", "/home/elsewhere");
  Result<std::string> again = AccountHomeFolder();
  ASSERT_TRUE(again.ok()) << again.message();
  EXPECT_EQ(*again, *home);
}

TEST(SystemWin32, EnvironmentVariablesInUtf8) {
  const std::wstring longValue(3000, L'x');
  struct Case {
    const wchar_t* wideName;
    std::string name;  // the same name in UTF-8
    const wchar_t* value;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {L"KYV_TEST_VARIABLE", "KYV_TEST_VARIABLE", L"\u503C \u00FC", std::string("\xE5\x80\xBC \xC3\xBC")},
      {L"KYV_TEST_VARIABLE", "KYV_TEST_VARIABLE", L"", std::string()},
      {L"KYV_TEST_VARIABLE", "KYV_TEST_VARIABLE", nullptr, std::nullopt},
      {L"KYV_TEST_VARIABLE", "KYV_TEST_VARIABLE", longValue.c_str(), std::string(3000, 'x')},
      {L"KYV_\u53D8\u91CF", "KYV_\xE5\x8F\x98\xE9\x87\x8F", L"v", std::string("v")},
  };
  for (const Case& c : cases) {
    ScopedEnv variable(c.name, c.expected);
    // The system holds the UTF-16 text, and reading it gives the UTF-8 back.
    wchar_t held[4096];
    const DWORD length = ::GetEnvironmentVariableW(c.wideName, held, 4096);
    EXPECT_EQ(std::wstring(held, length < 4096 ? length : 0), c.value ? c.value : L"") << c.name;
    EXPECT_EQ(GetEnvironmentVariable(c.name), c.expected) << c.name;
  }
}

TEST(SystemWin32, ProcessorCountFollowsTheAffinityMask) {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  ASSERT_TRUE(::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system));
  EXPECT_EQ(LogicalProcessorCount(), static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process))));

  // The lowest one or two processors of the mask.
  DWORD_PTR reduced = process & (~process + 1);
  const DWORD_PTR rest = process & ~reduced;
  reduced |= rest & (~rest + 1);
  ASSERT_TRUE(::SetProcessAffinityMask(::GetCurrentProcess(), reduced));
  const unsigned count = LogicalProcessorCount();
  ASSERT_TRUE(::SetProcessAffinityMask(::GetCurrentProcess(), process));
  EXPECT_EQ(count, static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(reduced))));
}

}  // namespace
}  // namespace kyv::platform
