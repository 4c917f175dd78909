// Standard output through WriteFile on the standard output handle, under one
// lock. The handle is looked up on every call, so a changed handle
// (SetStdHandle) is followed. A missing handle, a closed pipe or any other
// failure ends the write silently.
#include "kyv/platform/console.h"

#include <algorithm>
#include <mutex>

#include "last_error_win32.h"

namespace kyv::platform {
namespace {

std::mutex& OutputMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

void WriteStandardOutput(std::string_view text) {
  if (text.empty()) return;
  std::lock_guard lock(OutputMutex());
  const DWORD savedError = ::GetLastError();
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  while (output != nullptr && output != INVALID_HANDLE_VALUE && !text.empty()) {
    DWORD put = 0;
    const auto chunk = static_cast<DWORD>(std::min<size_t>(text.size(), 1u << 30));
    if (!::WriteFile(output, text.data(), chunk, &put, nullptr) || put == 0) break;
    text.remove_prefix(put);
  }
  ::SetLastError(savedError);
}

}  // namespace kyv::platform
