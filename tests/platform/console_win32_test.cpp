// Text for a person in a real console: Chinese shows as it is whatever the
// console's code page (here 936, as on Chinese Windows), through both
// WriteStandardOutput and WriteText. UTF-8 bytes written as they are would
// be read in that code page and show other letters. Needs a console that can
// be read back (Windows; wine with a display).
#include "kyv/platform/windows_api.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kyv/platform/console.h"
#include "standard_output.h"

namespace kyv::platform {
namespace {

// The characters of the console's first row, without the blanks after them.
std::wstring FirstRow(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(console, &info)) return L"<no buffer>";
  std::wstring row(static_cast<size_t>(info.dwSize.X), L' ');
  DWORD read = 0;
  if (!::ReadConsoleOutputCharacterW(console, row.data(), static_cast<DWORD>(row.size()), COORD{0, 0}, &read)) {
    return L"<unread>";
  }
  row.resize(read);
  while (!row.empty() && row.back() == L' ') row.pop_back();
  return row;
}

// A console of this test's own for the scope, in code page 936.
class Console {
 public:
  Console() {
    ::FreeConsole();
    if (!::AllocConsole()) return;
    ::SetConsoleOutputCP(936);
    buffer_ = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  }
  ~Console() {
    if (buffer_ != INVALID_HANDLE_VALUE) ::CloseHandle(buffer_);
    ::FreeConsole();
  }
  HANDLE buffer() const { return buffer_; }
  // wine without a display gives a console whose screen cannot be read back.
  bool readable() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    return buffer_ != INVALID_HANDLE_VALUE && ::GetConsoleScreenBufferInfo(buffer_, &info);
  }

 private:
  HANDLE buffer_ = INVALID_HANDLE_VALUE;
};

const std::string kChinese = "\xE6\x8C\x96\xE7\x9F\xBF \xE5\xB7\xA5\xE5\x85\xB7";  // 挖矿 工具
const std::wstring kWide = L"\u6316\u77FF \u5DE5\u5177";

TEST(ConsoleWin32, WriteStandardOutputShowsChineseInAConsole) {
  Console console;
  if (!console.readable()) GTEST_SKIP() << "no console whose screen can be read here";
  {
    testing::ScopedStandardOutput redirect(reinterpret_cast<NativeHandle>(console.buffer()));
    WriteStandardOutput("path=" + kChinese + ", files=1");
  }
  EXPECT_EQ(FirstRow(console.buffer()), L"path=" + kWide + L", files=1");
}

TEST(ConsoleWin32, WriteTextShowsChineseInAConsoleAndKeepsBytesInAFile) {
  Console console;
  if (!console.readable()) GTEST_SKIP() << "no console whose screen can be read here";
  const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(console.buffer()), 0);
  ASSERT_GE(descriptor, 0);
  std::FILE* stream = ::_fdopen(::_dup(descriptor), "w");
  ASSERT_NE(stream, nullptr);
  std::fputs("kyv-plot: ", stream);  // buffered before: comes first
  WriteText(stream, "directory " + kChinese);
  std::fflush(stream);
  EXPECT_EQ(FirstRow(console.buffer()), L"kyv-plot: directory " + kWide);
  std::fclose(stream);

  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  WriteText(file, kChinese);
  std::rewind(file);
  char bytes[64] = {};
  EXPECT_EQ(std::string(bytes, std::fread(bytes, 1, sizeof bytes, file)), kChinese);
  std::fclose(file);
}

}  // namespace
}  // namespace kyv::platform
