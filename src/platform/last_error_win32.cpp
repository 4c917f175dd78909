/*
 * Turns Windows and standard-library error codes into the project's error values; Failure takes
 * its wording from ErrorText, which converts the system's UTF-16 message through Narrow.
 */
#include "last_error_win32.h"

#include "kyv/platform/std_error_code.h"
#include "kyv/platform/utf16.h"

namespace kyv::platform {

ErrorCode CodeOf(const std::error_code& error) {
  if (error.category() == std::generic_category()) return ErrnoCode(error.value());
  if (error.category() == std::system_category()) return WindowsCode(static_cast<unsigned long>(error.value()));
  return {};
}

}  // namespace kyv::platform

namespace kyv::platform::win32 {

std::wstring Widen(std::string_view utf8) {
  const std::u16string wide = Utf8ToUtf16(utf8);
  // wchar_t is 16 bits on Windows, so units copy one to one and a surrogate pair stays two units.
  return std::wstring(wide.begin(), wide.end());
}

std::string Narrow(std::wstring_view utf16) {
  return Utf16ToUtf8(std::u16string(utf16.begin(), utf16.end()));
}

std::string ErrorText(unsigned long error) {
  wchar_t* buffer = nullptr;
  // The system allocates the text and stores its address in buffer, hence the cast; on failure
  // length is 0, which leads to the numeric fallback.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer != nullptr ? buffer : L"", length);
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  // Works only after the line end is gone: "Access is denied.\r\n" becomes "Access is denied".
  if (!text.empty() && text.back() == L'.') text.pop_back();
  if (text.empty()) return "error " + std::to_string(error);
  return Narrow(text);
}

Error Failure(std::string_view subject, unsigned long error) {
  std::string message(subject);
  message += ": ";
  message += ErrorText(error);
  return Fail(std::move(message), WindowsCode(error));
}

}  // namespace kyv::platform::win32
