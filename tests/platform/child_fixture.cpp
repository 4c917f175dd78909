/*
 * Starts the test child on the write ends of two fresh pipes and returns the process with both
 * read ends, or, once a failed step is recorded, a RunningChild of null pointers.
 */
#include "child_fixture.h"

#include <gtest/gtest.h>

namespace kyv::testing {

RunningChild StartChild(const std::vector<std::string>& args) {
  RunningChild child;
  Result<platform::Pipe> out = platform::Pipe::Create();
  Result<platform::Pipe> err = platform::Pipe::Create();
  EXPECT_TRUE(out.ok()) << out.message();
  EXPECT_TRUE(err.ok()) << err.message();
  if (!out.ok() || !err.ok()) return child;
  Result<std::shared_ptr<platform::Process>> started = platform::Process::Start({TestChildPath(), args, true}, *out, *err);
  EXPECT_TRUE(started.ok()) << started.message();
  if (!started.ok()) return child;
  // A write end left open here would keep readers from seeing end of stream.
  EXPECT_FALSE(out->HasWriteEnd());
  EXPECT_FALSE(err->HasWriteEnd());
  child.process = *started;
  child.out = out->TakeReadEnd();
  child.err = err->TakeReadEnd();
  return child;
}

}  // namespace kyv::testing
