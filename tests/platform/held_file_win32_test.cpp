// A held tool: other processes can neither overwrite, replace, rename nor
// delete it, and it still starts; released, it can be written again.
#include <windows.h>
#undef CreateDirectory
#undef GetEnvironmentVariable
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_fixture.h"
#include "kyv/platform/files.h"
#include "kyv/platform/held_file.h"
#include "kyv/platform/system.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::platform {
namespace {

using testing::TempFolder;

// Runs `cmd.exe /c <command...>` to its end, its output drained.
void RunShell(const std::vector<std::string>& command) {
  const std::string shell = GetEnvironmentVariable("ComSpec").value_or("C:\\windows\\system32\\cmd.exe");
  Result<Pipe> out = Pipe::Create();
  Result<Pipe> err = Pipe::Create();
  ASSERT_TRUE(out.ok() && err.ok());
  std::vector<std::string> args{"/c"};
  args.insert(args.end(), command.begin(), command.end());
  auto started = Process::Start({shell, args, true}, *out, *err);
  ASSERT_TRUE(started.ok()) << started.message();
  auto outEnd = out->TakeReadEnd();
  auto errEnd = err->TakeReadEnd();
  testing::ReadAll(outEnd);
  testing::ReadAll(errEnd);
  ASSERT_TRUE((*started)->Wait().ok());
}

TEST(HeldFileWin32, OtherProcessesCannotChangeAHeldToolWhichStillStarts) {
  TempFolder folder;
  const std::string tool = folder / "XPlotter.exe";
  const std::string other = folder / "other.exe";
  const Result<std::string> program = ReadWholeFile(testing::TestChildPath());
  ASSERT_TRUE(program.ok()) << program.message();
  ASSERT_TRUE(WriteWholeFile(other, "someone else's program", 0755).ok());
  ASSERT_TRUE(WriteAndHoldFile(tool, *program, 0755).ok());

  const std::vector<std::vector<std::string>> attacks = {
      {"del", "/f", "/q", tool},
      {"copy", "/y", other, tool},
      {"move", "/y", other, tool},
      {"ren", tool, "renamed.exe"},
      {"echo", "x", ">", tool},
  };
  for (const auto& attack : attacks) {
    RunShell(attack);
    const Result<std::string> now = ReadWholeFile(tool);
    ASSERT_TRUE(now.ok()) << attack[0] << ": " << now.message();
    EXPECT_TRUE(*now == *program) << attack[0] << " changed the held tool";
  }
  EXPECT_FALSE(PathExists(folder / "renamed.exe"));
  EXPECT_FALSE(WriteWholeFile(tool, "x", 0755).ok());  // this process is kept out as well

  // The held tool starts as a program.
  Result<Pipe> out = Pipe::Create();
  Result<Pipe> err = Pipe::Create();
  ASSERT_TRUE(out.ok() && err.ok());
  auto started = Process::Start({tool, {"--out", "held", "--exit", "3"}, true}, *out, *err);
  ASSERT_TRUE(started.ok()) << started.message();
  EXPECT_EQ(testing::ReadAll(out->TakeReadEnd()), "held");
  testing::ReadAll(err->TakeReadEnd());
  EXPECT_EQ(*(*started)->Wait(), 3);

  // Written anew by its holder, and free once released.
  ASSERT_TRUE(WriteAndHoldFile(tool, *program, 0755).ok());
  ReleaseHeldFile(tool);
  EXPECT_TRUE(WriteWholeFile(tool, "released", 0755).ok());
  EXPECT_EQ(*ReadWholeFile(tool), "released");
}

// A link planted where a tool goes is replaced by the tool, and its target
// is never written. Needs a system that makes symbolic links: wine's
// CreateSymbolicLinkW reports success and makes none, so there it skips.
TEST(HeldFileWin32, ALinkWhereAToolGoesIsReplacedAndItsTargetLeftAlone) {
  TempFolder folder;
  const std::string tool = folder / "scavenger.exe";
  const std::string own = folder / "notes.txt";
  ASSERT_TRUE(WriteWholeFile(own, "the user's own file", 0644).ok());
  const std::wstring wideTool = std::filesystem::path(tool).wstring();
  const std::wstring wideOwn = std::filesystem::path(own).wstring();
  ::CreateSymbolicLinkW(wideTool.c_str(), wideOwn.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  const DWORD planted = ::GetFileAttributesW(wideTool.c_str());
  if (planted == INVALID_FILE_ATTRIBUTES || (planted & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    GTEST_SKIP() << "this system makes no symbolic links";
  }
  ASSERT_TRUE(WriteAndHoldFile(tool, "the tool", 0755).ok());
  ReleaseHeldFile(tool);
  EXPECT_EQ(*ReadWholeFile(own), "the user's own file");
  EXPECT_EQ(::GetFileAttributesW(wideTool.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  EXPECT_EQ(*ReadWholeFile(tool), "the tool");
}

}  // namespace
}  // namespace kyv::platform
