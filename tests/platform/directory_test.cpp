// Folder listings, and every file function of the layer in a folder whose
// name has Chinese letters and blanks and whose path is past MAX_PATH (on
// Windows that needs the long form).
#include "kyv/platform/directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kyv/platform/files.h"
#include "kyv/platform/volume_space.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::platform {
namespace {

using kyv::testing::TempFolder;

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Directory, ListsEveryNameAndRefusesWhatIsNoFolder) {
  TempFolder scratch;
  const std::string chinese = "\xE6\x8C\x96\xE7\x9F\xBF \xE5\xB7\xA5\xE5\x85\xB7";  // 挖矿 工具
  ASSERT_TRUE(CreateDirectory(scratch / chinese, 0755).ok());
  ASSERT_TRUE(WriteWholeFile(scratch / "1_0_8", "x", 0644).ok());
  ASSERT_TRUE(WriteWholeFile(scratch / ".hidden", "", 0644).ok());
  const Result<std::vector<std::string>> names = ListDirectory(scratch.str());
  ASSERT_TRUE(names.ok()) << names.message();
  EXPECT_EQ(Sorted(*names), (std::vector<std::string>{".hidden", "1_0_8", chinese}));
  const Result<std::vector<std::string>> empty = ListDirectory(scratch / chinese);
  ASSERT_TRUE(empty.ok()) << empty.message();
  EXPECT_TRUE(empty->empty());

  for (const std::string& refused : {scratch / "missing", scratch / "1_0_8", std::string()}) {
    const Result<std::vector<std::string>> listed = ListDirectory(refused);
    ASSERT_FALSE(listed.ok()) << refused;
    EXPECT_EQ(listed.message().rfind(refused + ": ", 0), 0u) << listed.message();
    EXPECT_GT(listed.message().size(), refused.size() + 2) << "the system's reason";
    EXPECT_NE(listed.error().code.value, 0);
  }
}

TEST(Directory, FileFunctionsWorkPastMaxPath) {
  TempFolder scratch;
  std::string folder = scratch.str();
  for (const std::string& name :
       {"\xE7\x9B\x98 1 " + std::string(100, 'a'), std::string(100, 'b'), std::string(90, 'c')}) {
    folder += "/" + name;
    const Status made = CreateDirectory(folder, 0755);
    ASSERT_TRUE(made.ok()) << made.message();
  }
  ASSERT_GT(folder.size(), 300u);
  const std::string file = folder + "/config.yaml";
  ASSERT_TRUE(WriteWholeFile(file, "first", 0644).ok());
  EXPECT_TRUE(PathExists(file));
  const Status replaced = ReplaceFileAtomically(file, "second");
  ASSERT_TRUE(replaced.ok()) << replaced.message();
  for (const Result<std::string>& read : {ReadWholeFile(file), ReadRegularFile(file, 100)}) {
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(*read, "second");
  }
  const Result<std::vector<std::string>> names = ListDirectory(folder);
  ASSERT_TRUE(names.ok()) << names.message();
  EXPECT_EQ(*names, std::vector<std::string>{"config.yaml"});
  const Result<VolumeSpace> space = QueryVolumeSpace(folder);
  ASSERT_TRUE(space.ok()) << space.message();
  EXPECT_GT(space->total, 0u);
}

}  // namespace
}  // namespace kyv::platform
