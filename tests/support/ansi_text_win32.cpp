// The system locale's ANSI code page through WideCharToMultiByte, refusing
// any character that the code page would only approximate.
#include "kyv/platform/windows_api.h"

#include "kyv/platform/win32_text.h"
#include "kyv/testing/ansi_text.h"

namespace kyv::testing {

std::optional<std::string> AnsiBytes(std::string_view utf8) {
  DWORD codePage = 0;
  if (::GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                       reinterpret_cast<LPWSTR>(&codePage), sizeof codePage / sizeof(wchar_t)) <= 0 ||
      codePage == 0 || codePage == CP_UTF8)
    return std::nullopt;
  const std::wstring wide = platform::win32::Widen(utf8);
  if (wide.empty()) return std::string();
  BOOL approximated = FALSE;
  const int size = ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, &approximated);
  if (size <= 0 || approximated) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), bytes.data(), size,
                        nullptr, &approximated);
  if (approximated) return std::nullopt;
  return bytes;
}

}  // namespace kyv::testing
