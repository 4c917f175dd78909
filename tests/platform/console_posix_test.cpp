// WriteStandardOutput from several threads into a redirected standard output,
// and into a pipe whose reader has gone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "kyv/platform/console.h"
#include "kyv/platform/files.h"
#include "test_folder.h"

namespace kyv::platform {
namespace {

// Points descriptor 1 at fd for one scope.
class ScopedStdout {
 public:
  // The initializer duplicates the original descriptor 1 before the body overwrites it; the other
  // order would save the redirected one.
  explicit ScopedStdout(int fd) : saved_(::dup(STDOUT_FILENO)) { ::dup2(fd, STDOUT_FILENO); }
  ~ScopedStdout() {
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }
  ScopedStdout(const ScopedStdout&) = delete;
  ScopedStdout& operator=(const ScopedStdout&) = delete;

 private:
  int saved_;
};

TEST(ConsoleThreads, CallsFromSeveralThreadsNeverInterleave) {
  testing::TestFolder folder;
  const std::string path = folder / "stdout";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const int kThreads = 8;
  const int kCalls = 200;
  {
    // The inner scope puts standard output back before fd is closed and the file is read.
    ScopedStdout redirect(fd);
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
      writers.emplace_back([t] {
        // Thread 0 writes lines of 'a', thread 7 lines of 'h', so a foreign letter inside a line
        // shows which thread broke in.
        const std::string line = std::string(5000, static_cast<char>('a' + t)) + "\n";
        for (int i = 0; i < kCalls; ++i) WriteStandardOutput(line);
      });
    }
    for (std::thread& w : writers) w.join();
  }
  ::close(fd);
  const std::string all = *ReadWholeFile(path);
  // 8 threads * 200 calls * 5001 bytes is 8001600; a lost or short write fails here, before the
  // loop relies on the fixed line length.
  ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kCalls * 5001));
  for (size_t at = 0; at < all.size(); at += 5001) {
    // The first byte that differs from the line's first letter has to be the one at offset 5000,
    // where the newline belongs.
    ASSERT_EQ(all.find_first_not_of(all[at], at), at + 5000) << "interleaved at " << at;
  }
}

TEST(Console, WriteToAPipeWithoutReaderIsIgnored) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  ::close(fds[0]);
  {
    ScopedStdout redirect(fds[1]);
    WriteStandardOutput("nobody reads this\n");  // SIGPIPE would end the test
  }
  ::close(fds[1]);
  // A SIGPIPE that was merely blocked during the write would still be pending here and strike once
  // unblocked.
  sigset_t pending;
  sigemptyset(&pending);
  ASSERT_EQ(::sigpending(&pending), 0);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

}  // namespace
}  // namespace kyv::platform
