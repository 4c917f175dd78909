#include "kyv/testing/child_program.h"

#include <gtest/gtest.h>

#include <utility>

#include "kyv/platform/pipe.h"

namespace kyv::testing {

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
  if (!out.ok() || !err.ok()) return;
  auto started = platform::Process::Start({program, std::move(args), true}, *out, *err);
  EXPECT_TRUE(started.ok()) << started.message();
  if (!started.ok()) return;
  process = *started;
  outReader_ = std::thread([this, end = out->TakeReadEnd()] { result_.out = ReadAll(end); });
  errReader_ = std::thread([this, end = err->TakeReadEnd()] { result_.err = ReadAll(end); });
}

ChildProgram::~ChildProgram() {
  if (process && !process->Finished()) Kill();
  (void)Wait();
}

void ChildProgram::Kill() {
  if (!process) return;
  Status killed = process->Kill();
  EXPECT_TRUE(killed.ok() || process->Finished()) << killed.message();
}

ProgramResult ChildProgram::Wait() {
  if (!process) return result_;
  Result<int> code = process->Wait();
  EXPECT_TRUE(code.ok()) << code.message();
  if (code.ok()) result_.exitCode = *code;
  if (outReader_.joinable()) outReader_.join();
  if (errReader_.joinable()) errReader_.join();
  return result_;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
  return ChildProgram(program, args).Wait();
}

LineChild::LineChild(const std::string& program, std::vector<std::string> args) {
  auto out = platform::Pipe::Create();
  auto err = platform::Pipe::Create();
  EXPECT_TRUE(out.ok() && err.ok()) << out.message() << err.message();
  if (!out.ok() || !err.ok()) return;
  auto started = platform::Process::Start({program, std::move(args), true}, *out, *err);
  EXPECT_TRUE(started.ok()) << started.message();
  if (!started.ok()) return;
  process = *started;
  lines_ = std::make_unique<platform::DelimitedReader>(out->TakeReadEnd());
}

LineChild::~LineChild() {
  if (process) {
    (void)process->Kill();
    (void)process->Wait();
  }
}

std::string LineChild::LineWith(const std::string& text) {
  while (lines_) {
    platform::ReadPiece piece = lines_->ReadUntil('\n');
    if (piece.kind != platform::ReadPiece::Kind::Piece) return "";
    if (piece.data.find(text) != std::string::npos) return piece.data;
  }
  return "";
}

}  // namespace kyv::testing
