// Whole-file reads and writes, existence tests and folder creation.
#include "kyv/platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "system_texts.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::platform {
namespace {

using kyv::testing::TempFolder;

TEST(Files, WriteReadAndReplace) {
  TempFolder folder;
  const std::string path = folder / "config.yaml";
  const std::string binary("a\0b\r\n\xff", 6);
  ASSERT_TRUE(WriteWholeFile(path, "first, longer content", 0644).ok());
  ASSERT_TRUE(WriteWholeFile(path, binary, 0644).ok());  // truncated, not overlaid
  EXPECT_EQ(*ReadWholeFile(path), binary);

  ASSERT_TRUE(ReplaceFileAtomically(path, "replaced").ok());
  EXPECT_EQ(*ReadWholeFile(path), "replaced");
  EXPECT_EQ(*ReadWholeFile(path, 8), "replaced");  // the limit is inclusive
  Result<std::string> tooLarge = ReadWholeFile(path, 7);
  ASSERT_FALSE(tooLarge.ok());
  EXPECT_EQ(tooLarge.message().rfind(path + ": ", 0), 0u) << tooLarge.message();
  ASSERT_TRUE(ReplaceFileAtomically(folder / "new.yaml", "").ok());
  EXPECT_EQ(*ReadWholeFile(folder / "new.yaml"), "");
  // No temporary file is left beside them.
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) entries += entry.exists();
  EXPECT_EQ(entries, 2u);
}

TEST(Files, FailuresNameThePath) {
  TempFolder folder;
  const std::string missing = folder / "missing/file";
  EXPECT_EQ(ReadWholeFile(missing).message(), missing + ": " + testing::NoSuchFolderText());
  EXPECT_EQ(WriteWholeFile(missing, "x", 0644).message(), missing + ": " + testing::NoSuchFolderText());
  Status replaced = ReplaceFileAtomically(missing, "x");
  EXPECT_EQ(replaced.message(), missing + ": " + testing::NoSuchFolderText());
  EXPECT_FALSE(ReadWholeFile(std::string("a\0b", 3)).ok());
  EXPECT_FALSE(ReplaceFileAtomically("", "x").ok());
}

TEST(Files, PathExistsAndCreateDirectory) {
  TempFolder folder;
  const std::string sub = folder / "miner";
  EXPECT_FALSE(PathExists(sub));
  EXPECT_FALSE(PathExists(""));
  EXPECT_FALSE(PathExists(folder.path() + std::string("\0x", 2)));
  ASSERT_TRUE(CreateDirectory(sub, 0755).ok());
  EXPECT_TRUE(PathExists(sub));
  Status again = CreateDirectory(sub, 0755);
  EXPECT_EQ(again.message(), sub + ": " + testing::ExistsText());
  // One level only.
  EXPECT_FALSE(CreateDirectory(folder / "a/b", 0755).ok());
}

}  // namespace
}  // namespace kyv::platform
