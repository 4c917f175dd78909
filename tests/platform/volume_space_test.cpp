/*
 * Queries the volume behind real folders and checks only how the sizes relate, since the actual
 * numbers depend on the machine, then checks the exact error text for paths that must fail.
 */
#include "kyv/platform/volume_space.h"

#include <gtest/gtest.h>

#include <string>

#include "system_texts.h"

namespace kyv::platform {
namespace {

TEST(VolumeSpace, RootFolderHasSpace) {
  Result<VolumeSpace> space = QueryVolumeSpace(testing::RootFolder());
  ASSERT_TRUE(space.ok()) << space.message();
  EXPECT_GT(space->total, 0u);
  // The caller's share can be smaller than the volume's free space, for example under a quota, so
  // equality is not required.
  EXPECT_LE(space->freeForCaller, space->totalFree);
  EXPECT_LE(space->totalFree, space->total);
}

TEST(VolumeSpace, AnyFolderOfTheVolumeServes) {
  Result<VolumeSpace> a = QueryVolumeSpace(::testing::TempDir());
  ASSERT_TRUE(a.ok()) << a.message();
  EXPECT_GT(a->total, 0u);
}

TEST(VolumeSpace, BadPathsFail) {
  const std::string missing = ::testing::TempDir() + "kyv_no_such_folder/deeper";
  struct Case {
    std::string path;
    std::string message;
  };
  // The explicit length 7 keeps the zero byte inside the string; built from the bare literal it
  // would end at "/tmp".
  const std::vector<Case> cases = {
      {"", "volume space: the path is empty"},
      {std::string("/tmp\0/x", 7), "volume space: the path holds a zero byte"},
      {missing, missing + ": " + testing::NoSuchFolderText()},
  };
  for (const Case& c : cases) {
    Result<VolumeSpace> space = QueryVolumeSpace(c.path);
    ASSERT_FALSE(space.ok()) << c.path;
    EXPECT_EQ(space.message(), c.message);
  }
}

}  // namespace
}  // namespace kyv::platform
