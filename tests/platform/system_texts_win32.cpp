// The system's texts, read here with FormatMessageW on their own so that the
// tests do not take them from the code under test.
#include "system_texts.h"

#include <windows.h>

#include <string>

namespace kyv::testing {

const ErrorDomain kSystemDomain = ErrorDomain::kWindows;
namespace {

std::string Text(DWORD code) {
  wchar_t buf[512];
  DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buf,
                                  512, nullptr);
  while (length > 0 && (buf[length - 1] == L'\r' || buf[length - 1] == L'\n' || buf[length - 1] == L' ')) --length;
  if (length > 0 && buf[length - 1] == L'.') --length;
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, buf, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, buf, static_cast<int>(length), text.data(), bytes, nullptr, nullptr);
  return text;
}

}  // namespace

std::string NoSuchFileText() { return Text(ERROR_FILE_NOT_FOUND); }
std::string NoSuchFolderText() { return Text(ERROR_PATH_NOT_FOUND); }
std::string ExistsText() { return Text(ERROR_ALREADY_EXISTS); }
std::string NotRunnableText() { return Text(ERROR_BAD_EXE_FORMAT); }
std::string RootFolder() { return "\\"; }

}  // namespace kyv::testing
