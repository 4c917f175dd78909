// Texts for the Windows calls of other modules' *_win32.cpp files: UTF-8
// <-> UTF-16 for the W calls, and failure values from GetLastError codes.
//
// Declared on every platform so that the header needs no <windows.h>, but
// defined only in the Windows build (last_error_win32.cpp). Thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "kyv/result.h"

namespace kyv::platform::win32 {

// UTF-8 to UTF-16 (each invalid byte gives U+FFFD) and back.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// The system's text for a GetLastError code, without the trailing period and
// line end, e.g. "The system cannot find the file specified"; "error N" when
// the system has none.
std::string ErrorText(unsigned long error);

// Fail("<subject>: <system text>", error).
Error Failure(std::string_view subject, unsigned long error);

}  // namespace kyv::platform::win32
