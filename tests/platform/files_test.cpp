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
  // The explicit length of 6 keeps the bytes after the NUL, which a plain C string would lose; CR
  // LF and 0xff would reveal any text translation on the way to disk or back.
  const std::string binary("a\0b\r\n\xff", 6);
  ASSERT_TRUE(WriteWholeFile(path, "first, longer content", 0644).ok());
  ASSERT_TRUE(WriteWholeFile(path, binary, 0644).ok());  // truncated, not overlaid
  EXPECT_EQ(*ReadWholeFile(path), binary);

  ASSERT_TRUE(ReplaceFileAtomically(path, "replaced").ok());
  EXPECT_EQ(*ReadWholeFile(path), "replaced");
  // The target need not exist beforehand, and empty content still produces a file.
  ASSERT_TRUE(ReplaceFileAtomically(folder / "new.yaml", "").ok());
  EXPECT_EQ(*ReadWholeFile(folder / "new.yaml"), "");
  // No temporary file is left beside them.
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) entries += entry.exists();
  // Just config.yaml and new.yaml may remain.
  EXPECT_EQ(entries, 2u);
}

TEST(Files, FailuresNameThePath) {
  TempFolder folder;
  // The parent folder is absent, so each call fails on the folder and not on the file.
  const std::string missing = folder / "missing/file";
  EXPECT_EQ(ReadWholeFile(missing).message(), missing + ": " + testing::NoSuchFolderText());
  EXPECT_EQ(WriteWholeFile(missing, "x", 0644).message(), missing + ": " + testing::NoSuchFolderText());
  Status replaced = ReplaceFileAtomically(missing, "x");
  // The message names the requested path, not that of a temporary file.
  EXPECT_EQ(replaced.message(), missing + ": " + testing::NoSuchFolderText());
  // A path with an embedded NUL has to fail; cut at the NUL it would name a different file, "a".
  EXPECT_FALSE(ReadWholeFile(std::string("a\0b", 3)).ok());
  EXPECT_FALSE(ReplaceFileAtomically("", "x").ok());
}

// Settings files are read only when they are regular files of a bounded size.
TEST(Files, ReadRegularFileTakesOnlyRegularFilesUpToTheLimit) {
  TempFolder folder;
  const std::string exact = folder / "exact.yaml";
  const std::string larger = folder / "larger.yaml";
  ASSERT_TRUE(WriteWholeFile(exact, std::string(1000, 'a'), 0644).ok());
  ASSERT_TRUE(WriteWholeFile(larger, std::string(1001, 'b'), 0644).ok());
  // The limit is inclusive: 1000 bytes pass with a limit of 1000, while the 1001 bytes of the
  // larger file are refused with an error rather than cut short.
  EXPECT_EQ(*ReadRegularFile(exact, 1000), std::string(1000, 'a'));
  const Result<std::string> big = ReadRegularFile(larger, 1000);
  ASSERT_FALSE(big.ok());
  EXPECT_EQ(big.message(), larger + ": larger than 1000 bytes");
  const Result<std::string> dir = ReadRegularFile(folder.path(), 1000);
  ASSERT_FALSE(dir.ok());
  EXPECT_EQ(dir.message(), folder.path() + ": not a regular file");
  const std::string missing = folder / "missing.yaml";
  // Here the folder exists and only the file is absent, hence the system's text for a missing file
  // instead of the one for a missing folder.
  EXPECT_EQ(ReadRegularFile(missing, 1000).message(), missing + ": " + testing::NoSuchFileText());
  EXPECT_FALSE(ReadRegularFile(std::string("a\0b", 3), 1000).ok());
}

TEST(Files, PathExistsAndCreateDirectory) {
  TempFolder folder;
  const std::string sub = folder / "miner";
  EXPECT_FALSE(PathExists(sub));
  EXPECT_FALSE(PathExists(""));
  // Cut at the NUL, this path would be the existing folder and the answer true.
  EXPECT_FALSE(PathExists(folder.path() + std::string("\0x", 2)));
  ASSERT_TRUE(CreateDirectory(sub, 0755).ok());
  EXPECT_TRUE(PathExists(sub));
  // A folder that is already there counts as a failure, so callers that accept one have to test
  // for it themselves.
  Status again = CreateDirectory(sub, 0755);
  EXPECT_EQ(again.message(), sub + ": " + testing::ExistsText());
  // One level only.
  EXPECT_FALSE(CreateDirectory(folder / "a/b", 0755).ok());
}

}  // namespace
}  // namespace kyv::platform
