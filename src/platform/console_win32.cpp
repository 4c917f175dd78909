// Standard output through WriteFile on the standard output handle, under one
// lock, and through WriteConsoleW when that handle is a console. The handle is
// looked up on every call, so a changed handle (SetStdHandle) is followed. A
// missing handle, a closed pipe or any other failure ends the write silently.
#include "kyv/platform/console.h"

#include <io.h>

#include <algorithm>
#include <mutex>

#include "last_error_win32.h"

namespace kyv::platform {
namespace {

std::mutex& OutputMutex() {
  static std::mutex mutex;
  return mutex;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// The whole text as UTF-16, in pieces the console takes at once.
void WriteConsoleText(HANDLE console, std::string_view text) {
  const std::wstring all = detail::Widen(text);
  std::wstring_view wide = all;
  while (!wide.empty()) {
    DWORD put = 0;
    auto chunk = static_cast<DWORD>(std::min<size_t>(wide.size(), 1u << 14));
    if (chunk < wide.size() && wide[chunk - 1] >= 0xD800 && wide[chunk - 1] <= 0xDBFF) --chunk;  // a pair whole
    if (!::WriteConsoleW(console, wide.data(), chunk, &put, nullptr) || put == 0) return;
    wide.remove_prefix(put);
  }
}

}  // namespace

void WriteText(std::FILE* stream, std::string_view text) {
  if (text.empty()) return;
  const int descriptor = ::_fileno(stream);
  const HANDLE handle = descriptor >= 0 ? reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)) : nullptr;
  if (!IsConsole(handle)) {
    std::fwrite(text.data(), 1, text.size(), stream);
    return;
  }
  std::fflush(stream);  // what the stream holds comes first
  WriteConsoleText(handle, text);
}

void WriteStandardOutput(std::string_view text) {
  if (text.empty()) return;
  std::lock_guard lock(OutputMutex());
  const DWORD savedError = ::GetLastError();
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (IsConsole(output)) {
    WriteConsoleText(output, text);
    text = {};
  }
  while (output != nullptr && output != INVALID_HANDLE_VALUE && !text.empty()) {
    DWORD put = 0;
    const auto chunk = static_cast<DWORD>(std::min<size_t>(text.size(), 1u << 30));
    if (!::WriteFile(output, text.data(), chunk, &put, nullptr) || put == 0) break;
    text.remove_prefix(put);
  }
  ::SetLastError(savedError);
}

}  // namespace kyv::platform
