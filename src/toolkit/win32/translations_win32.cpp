// The language of the dialogs. The texts the toolkit sets itself (see
// dialog_texts_win32.h) come from the table below: Chinese for "zh_CN",
// English for "" and every other locale. The texts the system draws itself
// (the picker's navigation pane and address bar) follow the UI thread's
// preferred UI language, made the locale's too ("" is English), where
// Windows has that language installed, and otherwise fall back as the
// system does.
#include <string>

#include "backend.h"
#include "win32/common_win32.h"
#include "win32/dialog_texts_win32.h"

namespace kyv::toolkit {
namespace {

constexpr win32::DialogTexts kEnglish{L"OK", L"&Choose", L"Cancel", L"Folder:"};
constexpr win32::DialogTexts kChinese{L"确定", L"选择(&C)", L"取消", L"文件夹:"};

const win32::DialogTexts* current = &kEnglish;  // UI thread only

}  // namespace

const win32::DialogTexts& win32::CurrentDialogTexts() { return *current; }

void detail::NativeSetDialogLocale(const std::string& locale) {
  current = locale == "zh_CN" ? &kChinese : &kEnglish;
  // "zh_CN" is "zh-CN" to the system; the list ends with two zeros.
  std::wstring name = win32::Widen(locale.empty() ? std::string("en-US") : locale);
  for (wchar_t& c : name) {
    if (c == L'_') c = L'-';
  }
  name.push_back(L'\0');
  name.push_back(L'\0');
  ULONG count = 0;
  SetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, name.c_str(), &count);
}

}  // namespace kyv::toolkit
