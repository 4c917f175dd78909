// On POSIX a held tool is a written one: content and mode as WriteWholeFile
// gives them, and nothing keeps it open.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "kyv/platform/files.h"
#include "kyv/platform/held_file.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::platform {
namespace {

TEST(HeldFilePosix, WritesTheFileRunnable) {
  testing::TempFolder folder;
  const std::string tool = folder / "XPlotter.exe";
  ASSERT_TRUE(WriteAndHoldFile(tool, "program", 0755).ok());
  EXPECT_EQ(*ReadWholeFile(tool), "program");
  struct stat st {};
  ASSERT_EQ(::stat(tool.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0111u);
  ASSERT_TRUE(WriteAndHoldFile(tool, "again", 0755).ok());
  ReleaseHeldFile(tool);
  EXPECT_EQ(*ReadWholeFile(tool), "again");
}

}  // namespace
}  // namespace kyv::platform
