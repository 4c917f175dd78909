// WriteStandardOutput from several threads into a redirected standard output
// handle, and into a pipe whose reader has gone.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kyv/platform/console.h"
#include "kyv/platform/files.h"
#include "test_folder.h"

namespace kyv::platform {
namespace {

// Points the standard output handle at handle for one scope.
class ScopedStdout {
 public:
  explicit ScopedStdout(HANDLE handle) : saved_(::GetStdHandle(STD_OUTPUT_HANDLE)) {
    ::SetStdHandle(STD_OUTPUT_HANDLE, handle);
  }
  ~ScopedStdout() { ::SetStdHandle(STD_OUTPUT_HANDLE, saved_); }
  ScopedStdout(const ScopedStdout&) = delete;
  ScopedStdout& operator=(const ScopedStdout&) = delete;

 private:
  HANDLE saved_;
};

HANDLE CreateOutputFile(const std::string& path) {
  const std::wstring wide(path.begin(), path.end());  // the test folder's path is ASCII
  return ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

TEST(ConsoleThreads, CallsFromSeveralThreadsNeverInterleave) {
  testing::TestFolder folder;
  const std::string path = folder / "stdout";
  const HANDLE file = CreateOutputFile(path);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const int kThreads = 8;
  const int kCalls = 200;
  {
    ScopedStdout redirect(file);
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
      writers.emplace_back([t] {
        const std::string line = std::string(5000, static_cast<char>('a' + t)) + "\n";
        for (int i = 0; i < kCalls; ++i) WriteStandardOutput(line);
      });
    }
    for (std::thread& w : writers) w.join();
  }
  ::CloseHandle(file);
  const std::string all = *ReadWholeFile(path);
  ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kCalls * 5001));
  for (size_t at = 0; at < all.size(); at += 5001) {
    ASSERT_EQ(all.find_first_not_of(all[at], at), at + 5000) << "interleaved at " << at;
  }
}

// A failed write is dropped whole and leaves the next one unharmed.
TEST(Console, WriteToAPipeWithoutReaderIsIgnored) {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  ASSERT_TRUE(::CreatePipe(&read, &write, nullptr, 0));
  ::CloseHandle(read);
  {
    ScopedStdout redirect(write);
    WriteStandardOutput("nobody reads this\n");
  }
  ::CloseHandle(write);

  testing::TestFolder folder;
  const std::string path = folder / "stdout";
  const HANDLE file = CreateOutputFile(path);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  {
    ScopedStdout redirect(file);
    WriteStandardOutput("after\n");
  }
  ::CloseHandle(file);
  EXPECT_EQ(*ReadWholeFile(path), "after\n");
}

}  // namespace
}  // namespace kyv::platform
