// The instance lock on Windows: the folder's name is compared as the system
// compares it, whatever the case and the kind of slash of its spelling.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kyv/platform/instance_lock.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::platform {
namespace {

TEST(InstanceLockWin32, CaseAndSlashesOfTheSpellingDoNotMatter) {
  testing::TempFolder folder("Instance");
  auto first = InstanceLock::Claim(folder.path());
  ASSERT_TRUE(first.ok() && *first != nullptr) << first.message();
  std::string upper = folder.path();
  std::string lower = folder.path();
  std::string slashes = folder.path();
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  for (const std::string& spelling : {upper, lower, slashes}) {
    auto again = InstanceLock::Claim(spelling);
    ASSERT_TRUE(again.ok()) << spelling << ": " << again.message();
    EXPECT_EQ(*again, nullptr) << spelling;
  }
}

}  // namespace
}  // namespace kyv::platform
