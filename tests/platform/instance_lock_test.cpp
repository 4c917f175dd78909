// The instance lock: one holder per folder whichever way the folder is
// spelled, a later start's request reaching the holder (also one made before
// it listens), and a killed holder that blocks nobody.
#include "kyv/platform/instance_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "child_fixture.h"
#include "kyv/testing/child_program.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::platform {
namespace {

using testing::TempFolder;
using namespace std::chrono_literals;

// Counts the callback's calls and lets the test wait for them.
class Raises {
 public:
  std::function<void()> Callback() {
    return [this] {
      std::lock_guard lock(mutex_);
      ++count_;
      changed_.notify_all();
    };
  }
  bool WaitFor(int count, std::chrono::milliseconds limit = 10s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return count_ >= count; });
  }
  int count() {
    std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

TEST(InstanceLockThreads, OneHolderPerFolderWhicheverWayItIsSpelled) {
  TempFolder folder("instance");
  std::filesystem::create_directories(folder / "sub");
  auto first = InstanceLock::Claim(folder.path());
  ASSERT_TRUE(first.ok()) << first.message();
  ASSERT_NE(*first, nullptr);
  const std::string separator = (folder / "x").substr(folder.path().size(), 1);
  for (const std::string& spelling :
       {folder.path(), folder.path() + separator, folder / ".", folder / "sub" + separator + ".."}) {
    auto again = InstanceLock::Claim(spelling);
    ASSERT_TRUE(again.ok()) << spelling << ": " << again.message();
    EXPECT_EQ(*again, nullptr) << spelling;
  }
  // Another folder, even inside this one, is another instance.
  auto other = InstanceLock::Claim(folder / "sub");
  ASSERT_TRUE(other.ok()) << other.message();
  EXPECT_NE(*other, nullptr);
  // Released, the folder can be claimed again.
  first->reset();
  auto after = InstanceLock::Claim(folder.path());
  ASSERT_TRUE(after.ok()) << after.message();
  EXPECT_NE(*after, nullptr);
}

TEST(InstanceLockThreads, LaterStartsReachTheHolderAlsoBeforeItListens) {
  TempFolder folder("instance");
  auto lock = InstanceLock::Claim(folder.path());
  ASSERT_TRUE(lock.ok() && *lock != nullptr) << lock.message();
  // A start while the holder is still starting: the request waits for it.
  ASSERT_TRUE(RaiseRunningInstance(folder.path(), 5s).ok());
  Raises raises;
  ASSERT_TRUE((*lock)->Listen(raises.Callback()).ok());
  EXPECT_TRUE(raises.WaitFor(1));
  const Status raised = RaiseRunningInstance(folder / ".", 5s);
  ASSERT_TRUE(raised.ok()) << raised.message();
  EXPECT_TRUE(raises.WaitFor(2));
  EXPECT_FALSE((*lock)->Listen(raises.Callback()).ok());
  lock->reset();
  // Nobody holds the folder any more: the request fails within its limit.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(RaiseRunningInstance(folder.path(), 300ms).ok());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(raises.count(), 2);
}

TEST(InstanceLockThreads, AKilledHolderBlocksNoLaterStart) {
  TempFolder folder("instance");
  testing::ChildProgram holder(testing::TestChildPath(), {"--claim", folder.path(), "--sleep-ms", "60000"});
  ASSERT_TRUE(holder.process);
  ASSERT_EQ(holder.NextOutLineWith("claimed"), "claimed");
  auto held = InstanceLock::Claim(folder.path());
  ASSERT_TRUE(held.ok()) << held.message();
  EXPECT_EQ(*held, nullptr);
  holder.Kill();
  holder.Wait();
  auto claimed = InstanceLock::Claim(folder.path());
  ASSERT_TRUE(claimed.ok()) << claimed.message();
  ASSERT_NE(*claimed, nullptr);
  Raises raises;
  ASSERT_TRUE((*claimed)->Listen(raises.Callback()).ok());
  ASSERT_TRUE(RaiseRunningInstance(folder.path(), 5s).ok());
  EXPECT_TRUE(raises.WaitFor(1));
}

TEST(InstanceLockThreads, AFolderThatDoesNotExistIsAnError) {
  TempFolder folder("instance");
  auto claim = InstanceLock::Claim(folder / "gone");
  ASSERT_FALSE(claim.ok());
  EXPECT_NE(claim.message().find("gone"), std::string::npos) << claim.message();
}

}  // namespace
}  // namespace kyv::platform
