// Child processes on one thread: start, exit codes, arguments, streams, start
// failures, kill and the finished state.
#include "kyv/platform/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_fixture.h"
#include "kyv/platform/files.h"
#include "system_texts.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::platform {
namespace {

using testing::ReadAll;
using testing::StartChild;

// Reads both pipes to their end before Wait, so a child is never left blocked on a full pipe while
// the test waits for it.
TEST(Process, ExitCodeAndBothStreams) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{}, 0, "", ""},
      {{"--out", "hello\n", "--err", "oops", "--exit", "3"}, 3, "hello\n", "oops"},
      {{"--out", "no newline", "--exit", "255"}, 255, "no newline", ""},
      {{"--stdin"}, 0, "stdin:eof", ""},  // standard input is the null device
  };
  for (const Case& c : cases) {
    testing::RunningChild child = StartChild(c.args);
    ASSERT_TRUE(child.process);
    EXPECT_GT(child.process->Pid(), 0);
    EXPECT_EQ(ReadAll(child.out), c.out);
    EXPECT_EQ(ReadAll(child.err), c.err);
    Result<int> code = child.process->Wait();
    ASSERT_TRUE(code.ok()) << code.message();
    EXPECT_EQ(*code, c.code);
    EXPECT_TRUE(child.process->Finished());
  }
}

TEST(Process, ArgumentVectorPassedExactly) {
  const std::vector<std::string> args = {"", "two words", "\"quoted\"", "'single'", "back\\slash\\",
                                         "$HOME", "*", "a;b|c", "tab\there", "new\nline", "", "汉字",
                                         // Windows paths: a blank with a trailing backslash (doubled before
                                         // the closing quote), a share, backslashes before a quote.
                                         "C:\\挖矿 工具\\盘 1\\", "\\\\server\\share dir\\", "a\\\\\"b c\\\""};
  std::vector<std::string> command = {"--echo-args"};
  command.insert(command.end(), args.begin(), args.end());
  testing::RunningChild child = StartChild(command);
  ASSERT_TRUE(child.process);
  std::string expected;
  for (const std::string& arg : args) expected += std::to_string(arg.size()) + ":" + arg + "\n";
  EXPECT_EQ(ReadAll(child.out), expected);
  EXPECT_EQ(*child.process->Wait(), 0);
}

// The program path reaches the system whole: a blank and non-ASCII letters
// in its folder (UTF-16 on Windows).
TEST(Process, ProgramPathWithBlankAndNonAsciiLetters) {
  kyv::testing::TempFolder scratch;
  const std::string folder = scratch.path() + "/dir \xE6\xB1\x89\xE5\xAD\x97";
  const std::string original = testing::TestChildPath();
  // Keeps the file name with any extension. Both separators are accepted; with none, npos + 1
  // wraps to 0 and the whole path is the name.
  const std::string program = folder + "/" + original.substr(original.find_last_of("/\\") + 1);
  ASSERT_TRUE(CreateDirectory(folder, 0755).ok());
  Result<std::string> image = ReadWholeFile(original);
  ASSERT_TRUE(image.ok()) << image.message();
  ASSERT_TRUE(WriteWholeFile(program, *image, 0755).ok());

  Result<Pipe> out = Pipe::Create();
  Result<Pipe> err = Pipe::Create();
  ASSERT_TRUE(out.ok() && err.ok());
  Result<std::shared_ptr<Process>> started = Process::Start({program, {"--echo-args", "x"}, true}, *out, *err);
  ASSERT_TRUE(started.ok()) << started.message();
  // The test never closes the write end itself, so this read ends only because a successful Start
  // leaves no open copy in the parent.
  EXPECT_EQ(ReadAll(out->TakeReadEnd()), "1:x\n");
  EXPECT_EQ(*(*started)->Wait(), 0);
}

TEST(Process, StartFailuresCarryTheSystemMessage) {
  kyv::testing::TempFolder scratch;
  const std::string folder = scratch.path();
  const std::string notExecutable = folder + "/plain.txt";
  // Mode 0644 has no execute bit, so POSIX refuses the file despite its "#!" line; on Windows it
  // is no program image.
  ASSERT_TRUE(WriteWholeFile(notExecutable, "#!/bin/sh\necho hi\n", 0644).ok());
  struct Case {
    std::string program;
    std::string message;
    std::vector<std::string> args = {"x"};
  };
  // The empty program still gets the ": " separator, with nothing before it. The length 9 (3 + 1 +
  // 5) keeps the zero byte inside the string; without it the literal would end at "cut".
  const std::vector<Case> cases = {
      {folder + "/missing", folder + "/missing: " + testing::NoSuchFileText()},
      {notExecutable, notExecutable + ": " + testing::NotRunnableText()},
      {"", ": " + testing::NoSuchFileText()},
      {testing::TestChildPath(), std::string(testing::TestChildPath()) + ": a zero byte in the program path or an argument",
       {"--out", std::string("cut\0short", 9)}},
  };
  for (const Case& c : cases) {
    Result<Pipe> out = Pipe::Create();
    Result<Pipe> err = Pipe::Create();
    ASSERT_TRUE(out.ok() && err.ok());
    Result<std::shared_ptr<Process>> started = Process::Start({c.program, c.args, false}, *out, *err);
    ASSERT_FALSE(started.ok()) << c.program;
    EXPECT_EQ(started.message(), c.message);
    EXPECT_NE(started.error().code.value, 0);
    EXPECT_EQ(started.error().code.domain, testing::kSystemDomain);
    // The pipes are left as they were, for their owner to close.
    EXPECT_TRUE(out->HasWriteEnd());
  }
}

TEST(Process, KillEndsASleepingChild) {
  testing::RunningChild child = StartChild({"--out", "ready", "--sleep-ms", "60000"});
  ASSERT_TRUE(child.process);
  char buf[5];
  // The child flushes "ready" before it sleeps, so these 5 bytes prove it has started and has a
  // minute left to be killed in.
  ASSERT_EQ(*child.out->Read(buf, sizeof buf), 5u);  // it is running
  EXPECT_FALSE(child.process->Finished());
  ASSERT_TRUE(child.process->Kill().ok());
  EXPECT_EQ(*child.process->Wait(), kKilledExitCode);
  EXPECT_EQ(ReadAll(child.out), "");  // its end of the pipe has gone with it
}

TEST(Process, KillAfterWaitSignalsNothingAndFails) {
  testing::RunningChild child = StartChild({"--exit", "7"});
  ASSERT_TRUE(child.process);
  // Wait has to come first: it collects the exit status, after which the process id may belong to
  // another process and must not be signalled.
  EXPECT_EQ(*child.process->Wait(), 7);
  Status killed = child.process->Kill();
  ASSERT_FALSE(killed.ok());
  EXPECT_EQ(killed.message(), "process has already exited");
  // A second wait gives the same result without waiting again.
  EXPECT_EQ(*child.process->Wait(), 7);
}

TEST(Process, StartWithOneStreamForOutputAndError) {
  Result<Pipe> both = Pipe::Create();
  ASSERT_TRUE(both.ok());
  Result<std::shared_ptr<Process>> started =
      Process::Start({testing::TestChildPath(), {"--out", "a", "--err", "b"}, false}, *both, *both);
  ASSERT_TRUE(started.ok()) << started.message();
  // The child flushes after each command, so the order "ab" in the shared pipe is fixed.
  EXPECT_EQ(ReadAll(both->TakeReadEnd()), "ab");
  EXPECT_EQ(*(*started)->Wait(), 0);
}

}  // namespace
}  // namespace kyv::platform
