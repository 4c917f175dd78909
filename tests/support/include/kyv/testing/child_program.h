// Programs run by tests as child processes, through platform::Process.
//
// `ChildProgram` starts a program (never through a shell) and reads its
// standard output and standard error on two threads of its own, so that the
// child never waits for a reader. While it runs, a test may look at the lines
// so far, wait for a line, or kill it; `Wait` gives the exit code and both
// streams whole. A child that still runs when the object goes is killed and
// reaped. `RunProgram` starts, waits and returns in one call. A start failure
// fails the calling test and gives exitCode -1 and an empty `process`.
//
// One thread uses an object (its reader threads are its own); several
// objects may run at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kyv/platform/pipe.h"
#include "kyv/platform/process.h"

namespace kyv::testing {

struct ProgramResult {
  int exitCode = -1;  // 128 + the signal number when a signal ended it
  std::string out;
  std::string err;
};

class ChildProgram {
 public:
  using Lines = std::vector<std::string>;

  ChildProgram(const std::string& program, std::vector<std::string> args);
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // Ends the child at once (platform::Process::Kill).
  void Kill();
  // Waits for the exit and for the end of both streams.
  ProgramResult Wait();

  // The complete lines read so far, without their line ends.
  Lines OutLines() const;
  Lines ErrLines() const;
  // Waits until pred(OutLines()) holds; false after timeout.
  bool WaitForOut(const std::function<bool(const Lines&)>& pred,
                  std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // The first line of standard output after the one an earlier call gave
  // that holds text, without its line end; "" when the stream ends first.
  std::string NextOutLineWith(const std::string& text);

  std::shared_ptr<platform::Process> process;

 private:
  struct Stream {
    std::string text;
    bool ended = false;
  };
  void Read(std::shared_ptr<platform::ReadEnd> source, Stream& into);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Stream out_;
  Stream err_;
  size_t nextLine_ = 0;  // NextOutLineWith's place in OutLines
  std::thread outReader_;
  std::thread errReader_;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args);

// Everything until the end of the stream (or a failure, as "<failed: msg>").
std::string ReadAll(const std::shared_ptr<platform::ReadEnd>& source);

}  // namespace kyv::testing
