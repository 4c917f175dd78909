// WriteStandardOutput from several threads into a redirected standard output,
// and into a pipe whose reader has gone.
#include "kyv/platform/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kyv/platform/pipe.h"
#include "kyv/testing/child_program.h"
#include "standard_output.h"

namespace kyv::platform {
namespace {

using testing::ScopedStandardOutput;

// What the calls of write make of standard output, read from a pipe.
std::string Captured(const std::function<void()>& write) {
  Result<Pipe> pipe = Pipe::Create();
  EXPECT_TRUE(pipe.ok()) << pipe.message();
  if (!pipe.ok()) return "";
  std::string all;
  std::thread reader([&all, end = pipe->TakeReadEnd()] { all = kyv::testing::ReadAll(end); });
  {
    ScopedStandardOutput redirect(pipe->WriteHandle());
    write();
  }
  pipe->CloseWriteEnd();
  reader.join();
  return all;
}

TEST(ConsoleThreads, CallsFromSeveralThreadsNeverInterleave) {
  const int kThreads = 8;
  const int kCalls = 200;
  const std::string all = Captured([&] {
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
      writers.emplace_back([t] {
        const std::string line = std::string(5000, static_cast<char>('a' + t)) + "\n";
        for (int i = 0; i < kCalls; ++i) WriteStandardOutput(line);
      });
    }
    for (std::thread& w : writers) w.join();
  });
  ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kCalls * 5001));
  for (size_t at = 0; at < all.size(); at += 5001) {
    ASSERT_EQ(all.find_first_not_of(all[at], at), at + 5000) << "interleaved at " << at;
  }
}

// The failed write neither ends the process (POSIX: SIGPIPE) nor leaves a
// signal behind, and the next write arrives whole.
TEST(Console, WriteToAPipeWithoutReaderIsIgnored) {
  Result<Pipe> pipe = Pipe::Create();
  ASSERT_TRUE(pipe.ok()) << pipe.message();
  pipe->TakeReadEnd().reset();
  {
    ScopedStandardOutput redirect(pipe->WriteHandle());
    WriteStandardOutput("nobody reads this\n");
  }
  pipe->CloseWriteEnd();
  EXPECT_FALSE(testing::BrokenPipeSignalPending());
  EXPECT_EQ(Captured([] { WriteStandardOutput("after\n"); }), "after\n");
}

}  // namespace
}  // namespace kyv::platform
