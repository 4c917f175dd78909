// The language of the system's own dialog texts (the message box's button,
// the folder picker's labels and buttons): the UI thread's preferred UI
// language, which the system's resources follow; "" goes back to the user's
// own languages. A language the system has no texts for falls back as the
// system does.
#include <string>

#include "backend.h"
#include "win32/common_win32.h"

namespace kyv::toolkit::detail {

void NativeSetDialogLocale(const std::string& locale) {
  if (locale.empty()) {
    SetThreadPreferredUILanguages(0, nullptr, nullptr);
    return;
  }
  // "zh_CN" is "zh-CN" to the system; the list ends with two zeros.
  std::wstring name = win32::Widen(locale);
  for (wchar_t& c : name) {
    if (c == L'_') c = L'-';
  }
  name.push_back(L'\0');
  name.push_back(L'\0');
  ULONG count = 0;
  SetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, name.c_str(), &count);
}

}  // namespace kyv::toolkit::detail
