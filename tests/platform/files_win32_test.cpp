// The Windows file functions: UTF-8 paths reach the system as UTF-16, and a
// rename that the system refuses leaves the old content and no temporary file.
#include <windows.h>
#undef CreateDirectory
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "kyv/platform/files.h"
#include "kyv/platform/volume_space.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::platform {
namespace {

using kyv::testing::TempFolder;

size_t EntriesIn(const std::filesystem::path& folder) {
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) entries += entry.exists();
  return entries;
}

TEST(FilesWin32, NonAsciiPathsReachTheSystemAsUtf16) {
  TempFolder folder;
  // "汉字 ü" and "配置.yaml" in UTF-8, and the same names in UTF-16.
  // Joined by hand: std::filesystem would read the UTF-8 in the ANSI code page.
  const std::string sub = folder.path() + "\\\xE6\xB1\x89\xE5\xAD\x97 \xC3\xBC";
  const std::string file = sub + "\\\xE9\x85\x8D\xE7\xBD\xAE.yaml";
  const std::string ascii = folder.path();
  const std::wstring base(ascii.begin(), ascii.end());
  const std::wstring wideSub = base + L"\\\u6C49\u5B57 \u00FC";
  const std::wstring wideFile = wideSub + L"\\\u914D\u7F6E.yaml";

  ASSERT_TRUE(CreateDirectory(sub, 0755).ok());
  ASSERT_TRUE(WriteWholeFile(file, "first", 0644).ok());
  ASSERT_NE(::GetFileAttributesW(wideFile.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(PathExists(file));
  ASSERT_TRUE(ReplaceFileAtomically(file, "second").ok());
  EXPECT_EQ(*ReadWholeFile(file), "second");
  EXPECT_EQ(EntriesIn(wideSub), 1u);
  Result<VolumeSpace> space = QueryVolumeSpace(sub);
  ASSERT_TRUE(space.ok()) << space.message();
  EXPECT_GT(space->total, 0u);
}

// MoveFileExW cannot replace a folder; a read-only file would do as well on
// Windows, but wine replaces that one.
TEST(FilesWin32, RefusedRenameLeavesTheOldContentAndNoTemporaryFile) {
  TempFolder folder;
  const std::string path = folder / "config.yaml";
  ASSERT_TRUE(CreateDirectory(path, 0755).ok());
  ASSERT_TRUE(WriteWholeFile(path + "\\inside", "old content", 0644).ok());
  Status replaced = ReplaceFileAtomically(path, "new content");
  ASSERT_FALSE(replaced.ok());
  EXPECT_EQ(replaced.error().code, WindowsCode(ERROR_ACCESS_DENIED));
  EXPECT_EQ(replaced.message().rfind(path + ": ", 0), 0u) << replaced.message();
  EXPECT_EQ(*ReadWholeFile(path + "\\inside"), "old content");
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

// A file that another program holds open without FILE_SHARE_DELETE for a
// moment (a scanner, or the C runtime's fopen of a reader) is replaced once
// it lets go, instead of failing with "access denied".
TEST(FilesWin32, AFileHeldOpenForAMomentIsReplacedOnceLetGo) {
  TempFolder folder;
  const std::string path = folder / "record";
  ASSERT_TRUE(WriteWholeFile(path, "old", 0644).ok());
  const std::wstring wide(path.begin(), path.end());
  HANDLE held = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread letGo([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::CloseHandle(held);
  });
  const Status replaced = ReplaceFileAtomically(path, "new");
  letGo.join();
  ASSERT_TRUE(replaced.ok()) << replaced.message();
  EXPECT_EQ(*ReadWholeFile(path), "new");
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

// Both of the system's disk-full codes count; an errno of the same number
// does not.
TEST(FilesWin32, DiskFullIsToldApart) {
  EXPECT_TRUE(IsDiskFull(Fail("full", WindowsCode(ERROR_DISK_FULL))));
  EXPECT_TRUE(IsDiskFull(Fail("full", WindowsCode(ERROR_HANDLE_DISK_FULL))));
  EXPECT_FALSE(IsDiskFull(Fail("missing", WindowsCode(ERROR_FILE_NOT_FOUND))));
  EXPECT_FALSE(IsDiskFull(Fail("other domain", ErrnoCode(ERROR_DISK_FULL))));
}

// A replaced read-only file becomes an ordinary, writable one, so that the
// next save and every reader can open it.
TEST(FilesWin32, ReplacedReadOnlyFileBecomesWritable) {
  TempFolder folder;
  const std::string path = folder / "config.yaml";
  ASSERT_TRUE(WriteWholeFile(path, "old", 0644).ok());
  ASSERT_TRUE(::SetFileAttributesW(std::filesystem::path(path).c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(ReplaceFileAtomically(path, "new").ok());
  EXPECT_EQ(*ReadWholeFile(path), "new");
  EXPECT_EQ(::GetFileAttributesW(std::filesystem::path(path).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

// Devices are refused, not read.
TEST(FilesWin32, ReadRegularFileRefusesDevices) {
  EXPECT_EQ(ReadRegularFile("NUL", 1 << 20).message(), "NUL: not a regular file");
  EXPECT_EQ(ReadRegularFile("\\\\.\\NUL", 1 << 20).message(), "\\\\.\\NUL: not a regular file");
}

}  // namespace
}  // namespace kyv::platform
