// Test helper: a program started as a child process whose standard output
// and error are collected line by line, for the tests of the miner's
// programs. A line is stored without its line end; the line end a test
// expects ("\n", or "\r\n" for the Windows programs) is checked for every
// line, and a line that ends otherwise is kept whole, so that a test's
// comparison with it fails and shows it.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "kyv/platform/delimited_reader.h"
#include "kyv/platform/process.h"

namespace kyv::testing {

class Program {
 public:
  Program(const std::string& path, std::vector<std::string> args, std::string lineEnd = "\n")
      : lineEnd_(std::move(lineEnd)) {
    auto out = platform::Pipe::Create();
    auto err = platform::Pipe::Create();
    EXPECT_TRUE(out.ok() && err.ok());
    if (!out || !err) return;
    out_.emplace(std::move(*out));
    err_.emplace(std::move(*err));
    auto p = platform::Process::Start({path, std::move(args)}, *out_, *err_);
    EXPECT_TRUE(p.ok()) << p.message();
    if (!p) return;
    process_ = *p;
    readers_.emplace_back([this] { Read(out_->TakeReadEnd(), lines_); });
    readers_.emplace_back([this] { Read(err_->TakeReadEnd(), errors_); });
  }
  ~Program() {
    if (process_) {
      (void)process_->Kill();
      (void)process_->Wait();
    }
    Drain();
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // After the exit: waits until both streams have been read to their end.
  void Drain() {
    for (auto& t : readers_)
      if (t.joinable()) t.join();
  }

  // Waits until pred(lines) holds, at most `seconds`.
  bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& pred, int seconds = 60) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, std::chrono::seconds(seconds), [&] { return pred(lines_); });
  }
  int Wait() { return process_ ? process_->Wait().value() : -1; }
  void Kill() {
    if (process_) (void)process_->Kill();
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mu_);
    return lines_;
  }
  std::vector<std::string> Errors() {
    std::lock_guard lock(mu_);
    return errors_;
  }

 private:
  void Read(std::shared_ptr<platform::ReadEnd> end, std::vector<std::string>& into) {
    platform::DelimitedReader reader(std::move(end));
    for (;;) {
      platform::ReadPiece piece = reader.ReadUntil('\n');
      if (piece.kind != platform::ReadPiece::Kind::Piece) return;
      if (piece.data.ends_with(lineEnd_) && !piece.data.ends_with("\r" + lineEnd_))
        piece.data.resize(piece.data.size() - lineEnd_.size());
      std::lock_guard lock(mu_);
      into.push_back(std::move(piece.data));
      cv_.notify_all();
    }
  }

  std::string lineEnd_;
  std::optional<platform::Pipe> out_, err_;
  std::shared_ptr<platform::Process> process_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::string> lines_, errors_;
  std::vector<std::thread> readers_;
};

inline size_t CountMatching(const std::vector<std::string>& lines, const std::regex& re) {
  size_t n = 0;
  for (const auto& l : lines) n += std::regex_search(l, re);
  return n;
}

// `text` as a regular expression that matches exactly it (a Windows path's
// backslashes, dots and the like).
inline std::string RegexQuote(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}

}  // namespace kyv::testing
