// The ANSI code page of Windows through MultiByteToWideChar.
#include <windows.h>

#include <limits>

#include "kyv/platform/utf16.h"
#include "kyv/settings/legacy_code_page.h"

namespace kyv::settings {
namespace {

UINT LegacyCodePage() {
  const UINT active = ::GetACP();
  if (active != CP_UTF8) return active;
  DWORD system = 0;
  const int got = ::GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                                   reinterpret_cast<LPWSTR>(&system), sizeof system / sizeof(wchar_t));
  return got > 0 && system != 0 ? static_cast<UINT>(system) : active;
}

}  // namespace

std::optional<std::string> LegacyCodePageToUtf8(std::string_view bytes) {
  const UINT codePage = LegacyCodePage();
  if (codePage == CP_UTF8 || bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return std::nullopt;
  const int size = static_cast<int>(bytes.size());
  const int wideSize = ::MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  if (wideSize <= 0) return std::nullopt;
  std::u16string wide(static_cast<std::size_t>(wideSize), u'\0');
  if (::MultiByteToWideChar(codePage, 0, bytes.data(), size, reinterpret_cast<wchar_t*>(wide.data()), wideSize) !=
      wideSize)
    return std::nullopt;
  return platform::Utf16ToUtf8(wide);
}

}  // namespace kyv::settings
