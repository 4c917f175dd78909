// LineChild: a real program started for a test, with its standard output read
// line by line; killed and reaped when the object goes. Used by the
// end-to-end tests that run kyv-plot, kyv-mine and kyv-pool. A start failure
// is reported as a test failure and leaves `process` empty.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kyv/platform/delimited_reader.h"
#include "kyv/platform/pipe.h"
#include "kyv/platform/process.h"

namespace kyv::testing {

struct LineChild {
  std::shared_ptr<platform::Process> process;
  std::unique_ptr<platform::DelimitedReader> lines;

  LineChild(const std::string& program, std::vector<std::string> args) {
    auto out = platform::Pipe::Create();
    auto err = platform::Pipe::Create();
    if (!out.ok() || !err.ok()) return;
    auto started = platform::Process::Start({program, std::move(args), true}, *out, *err);
    EXPECT_TRUE(started.ok()) << started.message();
    if (!started.ok()) return;
    process = *started;
    lines = std::make_unique<platform::DelimitedReader>(out->TakeReadEnd());
  }
  LineChild(const LineChild&) = delete;
  LineChild& operator=(const LineChild&) = delete;
  ~LineChild() {
    if (process) {
      (void)process->Kill();
      (void)process->Wait();
    }
  }

  // The first line holding `text`, or "" when the stream ends first.
  std::string LineWith(const std::string& text) {
    while (lines) {
      platform::ReadPiece piece = lines->ReadUntil('\n');
      if (piece.kind != platform::ReadPiece::Kind::Piece) return "";
      if (piece.data.find(text) != std::string::npos) return piece.data;
    }
    return "";
  }
};

}  // namespace kyv::testing
