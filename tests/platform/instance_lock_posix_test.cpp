// The lock file on POSIX: never written, and a link or a FIFO planted in its
// place is neither followed nor waited on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "kyv/platform/instance_lock.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::platform {
namespace {

using testing::TempFolder;

TEST(InstanceLockPosix, TheLockFileIsNeverWrittenNorFollowed) {
  TempFolder folder("instance");
  const std::string lockFile = folder / kInstanceLockFileName;
  {
    auto lock = InstanceLock::Claim(folder.path());
    ASSERT_TRUE(lock.ok() && *lock != nullptr) << lock.message();
    struct stat info {};
    ASSERT_EQ(::lstat(lockFile.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  ASSERT_EQ(::unlink(lockFile.c_str()), 0);

  // A link to a file that does not exist yet, and to one that does.
  const std::string victim = folder / "victim";
  ASSERT_EQ(::symlink(victim.c_str(), lockFile.c_str()), 0);
  EXPECT_FALSE(InstanceLock::Claim(folder.path()).ok());
  EXPECT_FALSE(std::filesystem::exists(victim));
  ASSERT_EQ(::unlink(lockFile.c_str()), 0);

  ASSERT_EQ(::mkfifo(lockFile.c_str(), 0600), 0);
  auto fifo = InstanceLock::Claim(folder.path());
  ASSERT_FALSE(fifo.ok());
  EXPECT_NE(fifo.message().find(kInstanceLockFileName), std::string::npos) << fifo.message();
}

}  // namespace
}  // namespace kyv::platform
