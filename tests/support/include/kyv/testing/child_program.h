// Programs run by tests as child processes, through platform::Process.
//
// `ChildProgram` starts a program (never through a shell) and collects its
// standard output and standard error on two threads of its own, so that the
// child never waits for a reader; `Wait` gives the exit code and both
// streams. `RunProgram` does both at once. `LineChild` keeps a program
// running and reads its standard output line by line. ChildProgram and
// LineChild kill and reap a child that still runs when they go. A start
// failure fails the calling test (and gives exitCode -1 / an empty
// `process`).
//
// One thread uses an object; several objects may run at once.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kyv/platform/delimited_reader.h"
#include "kyv/platform/process.h"

namespace kyv::testing {

struct ProgramResult {
  int exitCode = -1;  // 128 + the signal number when a signal ended it
  std::string out;
  std::string err;
};

class ChildProgram {
 public:
  ChildProgram(const std::string& program, std::vector<std::string> args);
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // Ends the child at once (platform::Process::Kill).
  void Kill();
  // Waits for the exit and the end of both streams. Once only.
  ProgramResult Wait();

  std::shared_ptr<platform::Process> process;

 private:
  ProgramResult result_;
  std::thread outReader_;
  std::thread errReader_;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args);

// Everything until the end of the stream (or a failure, as "<failed: msg>").
std::string ReadAll(const std::shared_ptr<platform::ReadEnd>& source);

class LineChild {
 public:
  LineChild(const std::string& program, std::vector<std::string> args);
  ~LineChild();
  LineChild(const LineChild&) = delete;
  LineChild& operator=(const LineChild&) = delete;

  // The first line holding text, or "" when the stream ends first.
  std::string LineWith(const std::string& text);

  std::shared_ptr<platform::Process> process;

 private:
  std::unique_ptr<platform::DelimitedReader> lines_;
};

}  // namespace kyv::testing
