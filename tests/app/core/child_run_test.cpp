// ChildRun against /bin/sh: what the readers see, the exit code, and the
// drain limit when a grandchild keeps the pipes open.
#include "core/child_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>

namespace kyv::gui {
namespace {

// Collects everything a reader reads, until the end or the stop signal.
class Collected {
 public:
  // The returned function holds a pointer to this object, so the object must outlive the run. The
  // tests declare it before the run, which destroys it after.
  ChildRun::Reader Reader() {
    return [this](std::shared_ptr<platform::ReadEnd> source, const StopSignal& stop) {
      char buffer[256];
      while (!stop.IsSet()) {
        auto got = source->Read(buffer, sizeof buffer);
        // Zero bytes mean the end of the stream; an error ends the reading just as quietly.
        if (!got.ok() || *got == 0) return;
        std::lock_guard<std::mutex> lock(mu_);
        text_.append(buffer, *got);
      }
    };
  }
  std::string text() {
    std::lock_guard<std::mutex> lock(mu_);
    return text_;
  }

 private:
  std::mutex mu_;
  std::string text_;
};

// Returns nullptr on failure, which callers must check. ASSERT macros cannot be used here, as they
// return without a value.
std::unique_ptr<ChildRun> StartShell(const std::string& script) {
  auto out = platform::Pipe::Create();
  auto err = platform::Pipe::Create();
  EXPECT_TRUE(out.ok() && err.ok());
  if (!out.ok() || !err.ok()) return nullptr;
  platform::Process::StartOptions options;
  options.program = "/bin/sh";
  options.args = {"-c", script};
  auto run = ChildRun::Start(options, *out, *err);
  EXPECT_TRUE(run.ok()) << run.message();
  return run.ok() ? std::move(*run) : nullptr;
}

TEST(ChildRunThreads, ReadersSeeBothStreamsAndFinishGivesTheExitCode) {
  Collected out, err;
  // The doubled backslash leaves the newline escape to the shell's printf. The last line has no
  // newline, so the test also covers an unfinished line.
  auto run = StartShell("printf 'one\\ntwo'; printf 'oops' >&2; exit 7");
  ASSERT_TRUE(run);
  run->StartReaders(out.Reader(), err.Reader());
  auto waited = run->Finish();
  ASSERT_TRUE(waited.ok()) << waited.message();
  EXPECT_EQ(*waited, 7);
  EXPECT_EQ(out.text(), "one\ntwo");
  EXPECT_EQ(err.text(), "oops");
}

TEST(ChildRunThreads, GrandchildHoldingThePipesEndsTheRunAfterTheDrainTime) {
  Collected out, err;
  // The background sleep inherits both pipes, so the shell's exit does not bring the end of the
  // streams.
  auto run = StartShell("sleep 5 & printf 'done\\n'; exit 0");
  ASSERT_TRUE(run);
  const auto start = std::chrono::steady_clock::now();
  run->StartReaders(out.Reader(), err.Reader());
  auto waited = run->Finish();
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(waited.ok()) << waited.message();
  EXPECT_GE(took, kChildDrainTime);
  // The upper bound lies below the sleep's 5 seconds: a run that waited for the grandchild to
  // close the pipes would fail here.
  EXPECT_LT(took, std::chrono::seconds(4));
  EXPECT_EQ(out.text(), "done\n");
}

TEST(ChildRun, MissingProgramFailsWithItsName) {
  auto out = platform::Pipe::Create();
  auto err = platform::Pipe::Create();
  ASSERT_TRUE(out.ok() && err.ok());
  platform::Process::StartOptions options;
  options.program = "/nonexistent/scavenger.exe";
  auto run = ChildRun::Start(options, *out, *err);
  ASSERT_FALSE(run.ok());
  EXPECT_NE(run.message().find("/nonexistent/scavenger.exe"), std::string::npos) << run.message();
}

}  // namespace
}  // namespace kyv::gui
