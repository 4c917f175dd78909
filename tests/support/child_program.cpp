/*
 * Starts a child with both outputs on pipes and collects each stream on its own thread into text
 * guarded by one mutex. Each arrival or stream end signals a condition variable, which wakes
 * callers waiting for a line. Line queries split the collected text afresh under the lock. Wait
 * reaps the child and joins the readers before it copies the texts, and the destructor relies on
 * it too.
 */
#include "kyv/testing/child_program.h"

#include <gtest/gtest.h>

#include <utility>

namespace kyv::testing {
namespace {

// Text after the last newline is left out as still incomplete: "a\nb" gives just "a", and "a\n\n"
// gives "a" and "".
ChildProgram::Lines CompleteLines(const std::string& text) {
  ChildProgram::Lines lines;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::string ReadAll(const std::shared_ptr<platform::ReadEnd>& source) {
  std::string all;
  char buf[4096];
  for (;;) {
    Result<size_t> got = source->Read(buf, sizeof buf);
    if (!got.ok()) return all + "<failed: " + got.message() + ">";
    if (*got == 0) return all;
    all.append(buf, *got);
  }
}

ChildProgram::ChildProgram(const std::string& program, std::vector<std::string> args) {
  Result<platform::Pipe> out = platform::Pipe::Create();
  Result<platform::Pipe> err = platform::Pipe::Create();
  EXPECT_TRUE(out.ok() && err.ok()) << out.message() << err.message();
  // On this early return process stays empty and no reader starts; Kill and Wait both check for
  // that.
  if (!out.ok() || !err.ok()) return;
  auto started = platform::Process::Start({program, std::move(args), true}, *out, *err);
  EXPECT_TRUE(started.ok()) << started.message();
  if (!started.ok()) return;
  process = *started;
  // The thread holds this and a reference to out_, so it must be joined before the object goes.
  outReader_ = std::thread([this, end = out->TakeReadEnd()] { Read(end, out_); });
  errReader_ = std::thread([this, end = err->TakeReadEnd()] { Read(end, err_); });
}

ChildProgram::~ChildProgram() {
  // Without the kill, Wait would block for as long as the child chose to run.
  if (process && !process->Finished()) (void)process->Kill();
  (void)Wait();
}

void ChildProgram::Read(std::shared_ptr<platform::ReadEnd> source, Stream& into) {
  char buf[4096];
  for (;;) {
    // The blocking read happens outside the lock, so callers can look at the text meanwhile.
    Result<size_t> got = source->Read(buf, sizeof buf);
    std::lock_guard lock(mutex_);
    if (!got.ok() || *got == 0) {
      // A read failure counts as the end too, so that NextOutLineWith does not wait forever.
      into.ended = true;
      changed_.notify_all();
      return;
    }
    into.text.append(buf, *got);
    changed_.notify_all();
  }
}

void ChildProgram::Kill() {
  if (!process) return;
  Status killed = process->Kill();
  // The child may exit by itself just before the kill, so a failed kill is accepted once it has
  // finished.
  EXPECT_TRUE(killed.ok() || process->Finished()) << killed.message();
}

ProgramResult ChildProgram::Wait() {
  ProgramResult result;
  if (!process) return result;
  Result<int> code = process->Wait();
  EXPECT_TRUE(code.ok()) << code.message();
  if (code.ok()) result.exitCode = *code;
  // The joinable checks let the destructor call Wait again after a test did. Joining comes before
  // locking because the readers need mutex_ to finish.
  if (outReader_.joinable()) outReader_.join();
  if (errReader_.joinable()) errReader_.join();
  std::lock_guard lock(mutex_);
  result.out = out_.text;
  result.err = err_.text;
  return result;
}

ChildProgram::Lines ChildProgram::OutLines() const {
  std::lock_guard lock(mutex_);
  return CompleteLines(out_.text);
}

ChildProgram::Lines ChildProgram::ErrLines() const {
  std::lock_guard lock(mutex_);
  return CompleteLines(err_.text);
}

bool ChildProgram::WaitForOut(const std::function<bool(const Lines&)>& pred, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // pred runs with mutex_ held, so it must not call OutLines or another locking method of this
  // object.
  return changed_.wait_for(lock, timeout, [&] { return pred(CompleteLines(out_.text)); });
}

std::string ChildProgram::NextOutLineWith(const std::string& text) {
  std::unique_lock lock(mutex_);
  for (;;) {
    const Lines lines = CompleteLines(out_.text);
    // Lines passed over are consumed as well: with a, b, c read, asking for c and then b does not
    // find b.
    for (; nextLine_ < lines.size(); ++nextLine_) {
      if (lines[nextLine_].find(text) != std::string::npos) return lines[nextLine_++];
    }
    // Tested after the scan, so lines that came just before the end are still searched.
    if (out_.ended) return "";
    changed_.wait(lock);
  }
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
  return ChildProgram(program, args).Wait();
}

}  // namespace kyv::testing
