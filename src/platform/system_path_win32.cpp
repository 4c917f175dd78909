// The one conversion of a UTF-8 path for the W calls of every module's win32
// files: UTF-16, and the \\?\ form when the full path is long.
#include <vector>

#include "kyv/platform/windows_path.h"
#include "last_error_win32.h"

namespace kyv::platform::win32 {

std::wstring SystemPath(std::string_view utf8) {
  std::wstring wide = Widen(utf8);
  if (wide.empty()) return wide;
  // The full path is the current folder's plus a relative path: even a short
  // name may be long once joined. GetFullPathNameW only works on the text.
  std::vector<wchar_t> full(wide.size() + MAX_PATH + 1);
  for (;;) {
    const DWORD length = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return wide;  // left to the call itself to refuse
    if (length < full.size()) {
      if (length < kLongPathUnits) return wide;
      const std::u16string longForm = LongPathForm(std::u16string_view(
          reinterpret_cast<const char16_t*>(full.data()), static_cast<size_t>(length)));
      return std::wstring(longForm.begin(), longForm.end());
    }
    full.resize(length);  // length counts the terminating zero here
  }
}

}  // namespace kyv::platform::win32
