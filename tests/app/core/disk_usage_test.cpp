// DiskUsage over the platform's volume query.
#include <gtest/gtest.h>

#include "core/disk_usage.h"
#include "kyv/platform/volume_space.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::gui {
namespace {

// Checks DiskUsage from two sides: paths that cannot be queried must give a status of all zeros,
// and a real directory must show the same total as a direct QueryVolumeSpace call.
TEST(DiskUsage, FailedQueriesGiveZeros) {
  kyv::testing::TempFolder dir;
  // The explicit length 7 keeps the bytes after the NUL. Cut at the NUL, the last two paths would
  // name folders that can exist, and the query could succeed.
  const std::string paths[] = {"", (dir / "does-not-exist"), std::string("/tmp\0/x", 7),
                               dir.path() + std::string(1, '\0')};
  for (const std::string& path : paths) {
    const DiskStatus status = DiskUsage(path);
    EXPECT_EQ(status.All, 0u) << path;
    EXPECT_EQ(status.Used, 0u) << path;
    EXPECT_EQ(status.Free, 0u) << path;
  }
}

TEST(DiskUsage, ReportsTheVolumeOfADirectory) {
  kyv::testing::TempFolder dir;
  const Result<kyv::platform::VolumeSpace> space = kyv::platform::QueryVolumeSpace(dir.path());
  ASSERT_TRUE(space.ok()) << space.message();
  const DiskStatus status = DiskUsage(dir.path());
  EXPECT_EQ(status.All, space->total);
  EXPECT_GT(status.All, 0u);
  EXPECT_LE(status.Free, status.Used);
  EXPECT_LE(status.Used, status.All);
}

}  // namespace
}  // namespace kyv::gui
