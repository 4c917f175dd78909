// File modes and failure paths of the POSIX file functions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "kyv/platform/files.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::platform {
namespace {

using kyv::testing::TempFolder;

unsigned ModeOf(const std::string& path) {
  struct stat info{};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Sets the umask for one test and restores it.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t old_;
};

// /dev/full refuses every write with ENOSPC; the quota's EDQUOT counts too,
// and a Windows code of the same number does not.
TEST(FilesPosix, DiskFullIsToldApart) {
  Status full = WriteWholeFile("/dev/full", "x", 0644);
  ASSERT_FALSE(full.ok());
  EXPECT_TRUE(IsDiskFull(full.error())) << full.message();
  EXPECT_TRUE(IsDiskFull(Fail("quota", ErrnoCode(EDQUOT))));
  EXPECT_FALSE(IsDiskFull(Fail("missing", ErrnoCode(ENOENT))));
  EXPECT_FALSE(IsDiskFull(Fail("other domain", WindowsCode(ENOSPC))));
}

TEST(FilesPosix, ReplaceGivesNewFilesTheUmaskModeAndKeepsOldModes) {
  TempFolder folder;
  for (mode_t mask : {022, 027, 077}) {
    ScopedUmask umask(mask);
    const std::string path = folder / ("new" + std::to_string(mask));
    ASSERT_TRUE(ReplaceFileAtomically(path, "a").ok());
    EXPECT_EQ(ModeOf(path), 0666u & ~mask);
  }
  const std::string kept = folder / "kept";
  ASSERT_TRUE(WriteWholeFile(kept, "old", 0600).ok());
  ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
  ASSERT_TRUE(ReplaceFileAtomically(kept, "new").ok());
  EXPECT_EQ(ModeOf(kept), 0640u);
}

// A replaced file stays readable and writable by its owner whatever mode it
// had, so that the next reader of a rewritten settings file can open it; the
// other bits are kept.
TEST(FilesPosix, ReplacedFileIsAlwaysReadableAndWritableByItsOwner) {
  TempFolder folder;
  const struct {
    mode_t before, after;
  } cases[] = {{0000, 0600}, {0444, 0644}, {0200, 0600}, {0070, 0670}, {0755, 0755}};
  for (const auto& c : cases) {
    const std::string path = folder / ("mode" + std::to_string(c.before));
    ASSERT_TRUE(WriteWholeFile(path, "old", 0600).ok());
    ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
    ASSERT_TRUE(ReplaceFileAtomically(path, "new").ok()) << c.before;
    EXPECT_EQ(ModeOf(path), c.after) << std::oct << c.before;
  }
  // What replaces a FIFO or a device gets a new file's mode, not theirs.
  ScopedUmask umask(022);
  const std::string fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(fifo.c_str(), 0666), 0);
  ASSERT_TRUE(ReplaceFileAtomically(fifo, "new").ok());
  EXPECT_EQ(ModeOf(fifo), 0644u);
  EXPECT_EQ(*ReadRegularFile(fifo, 100), "new");
}

// A FIFO and devices, also behind a link, are refused
// at once: opening never waits for a writer, nothing is read from a device
// without an end.
TEST(FilesPosix, ReadRegularFileRefusesFifosAndDevicesWithoutWaiting) {
  TempFolder folder;
  const std::string fifo = folder / "fifo.yaml";
  const std::string zero = folder / "zero.yaml";
  const std::string linked = folder / "linked.yaml";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  ASSERT_TRUE(WriteWholeFile(folder / "real.yaml", "url: x\n", 0644).ok());
  ASSERT_EQ(::symlink((folder / "real.yaml").c_str(), linked.c_str()), 0);

  auto reading = std::async(std::launch::async, [&] { return ReadRegularFile(fifo, 1 << 20); });
  if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // Let the blocked open go on so that the test ends with its failure.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    ADD_FAILURE() << "reading a FIFO waits for a writer";
  }
  const Result<std::string> fromFifo = reading.get();
  EXPECT_EQ(fromFifo.message(), fifo + ": not a regular file");
  EXPECT_EQ(ReadRegularFile(zero, 1 << 20).message(), zero + ": not a regular file");
  EXPECT_EQ(ReadRegularFile("/dev/null", 1 << 20).message(), "/dev/null: not a regular file");
  EXPECT_EQ(*ReadRegularFile(linked, 1 << 20), "url: x\n");  // a link to a regular file is followed
}

TEST(FilesPosix, WriteWholeFileMakesAnExistingProgramRunnable) {
  TempFolder folder;
  ScopedUmask umask(022);
  const std::string program = folder / "scavenger.exe";
  ASSERT_TRUE(WriteWholeFile(program, "old", 0644).ok());
  EXPECT_EQ(ModeOf(program), 0644u);
  ASSERT_TRUE(WriteWholeFile(program, "new program", 0755).ok());
  EXPECT_EQ(ModeOf(program), 0755u);
  EXPECT_EQ(*ReadWholeFile(program), "new program");
  // A data file written over keeps the mode it has.
  const std::string data = folder / "data";
  ASSERT_TRUE(WriteWholeFile(data, "x", 0600).ok());
  ASSERT_TRUE(WriteWholeFile(data, "y", 0644).ok());
  EXPECT_EQ(ModeOf(data), 0600u);
}

// A file replaced with a mode gets exactly that mode, whatever the umask and
// the old file's; a link there is replaced, its target neither written nor
// given the mode; a folder there stays and the call fails.
TEST(FilesPosix, ReplaceWithModeSetsTheModeAndReplacesALink) {
  TempFolder folder;
  ScopedUmask umask(077);
  const std::string tool = folder / "tool";
  ASSERT_TRUE(WriteWholeFile(tool, "old", 0600).ok());
  ASSERT_TRUE(ReplaceFileWithMode(tool, "new", 0755).ok());
  EXPECT_EQ(ModeOf(tool), 0755u);
  EXPECT_EQ(*ReadWholeFile(tool), "new");

  const std::string target = folder / "target";
  const std::string link = folder / "link";
  ASSERT_TRUE(WriteWholeFile(target, "someone's file", 0600).ok());
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  ASSERT_TRUE(ReplaceFileWithMode(link, "program", 0755).ok());
  EXPECT_EQ(*ReadWholeFile(target), "someone's file");
  EXPECT_EQ(ModeOf(target), 0600u);
  struct stat info{};
  ASSERT_EQ(::lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(*ReadWholeFile(link), "program");

  const std::string sub = folder / "sub";
  ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
  EXPECT_FALSE(ReplaceFileWithMode(sub, "program", 0755).ok());
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) entries += entry.exists();
  EXPECT_EQ(entries, 4u) << "no temporary file is left";
}

TEST(FilesPosix, ReplaceInAReadOnlyFolderLeavesTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  TempFolder folder;
  const std::string path = folder / "config.yaml";
  ASSERT_TRUE(WriteWholeFile(path, "old content", 0644).ok());
  ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
  Status replaced = ReplaceFileAtomically(path, "new content");
  ::chmod(folder.path().c_str(), 0755);
  ASSERT_FALSE(replaced.ok());
  EXPECT_EQ(replaced.message(), path + ": Permission denied");
  EXPECT_EQ(*ReadWholeFile(path), "old content");
}

// A write that fails part way (here: the file size limit) removes the
// temporary file and leaves the old content; this also runs as superuser.
TEST(FilesPosix, ReplaceThatFailsWhileWritingLeavesTheOldFile) {
  TempFolder folder;
  const std::string path = folder / "config.yaml";
  ASSERT_TRUE(WriteWholeFile(path, "old content", 0644).ok());

  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct sigaction ignore{};
  struct sigaction previous{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Status replaced = ReplaceFileAtomically(path, std::string(1000, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::sigaction(SIGXFSZ, &previous, nullptr);

  ASSERT_FALSE(replaced.ok());
  EXPECT_EQ(replaced.message(), path + ": File too large");
  EXPECT_EQ(*ReadWholeFile(path), "old content");
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) entries += entry.exists();
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace kyv::platform
