// Texts for the Windows calls of other modules' *_win32.cpp files: UTF-8
// <-> UTF-16 for the W calls, paths for the file calls, and failure values
// from GetLastError codes.
//
// Declared on every platform so that the header needs no <windows.h>, but
// defined only in the Windows build (last_error_win32.cpp,
// system_path_win32.cpp). Thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "kyv/result.h"

namespace kyv::platform::win32 {

// UTF-8 to UTF-16 (each invalid byte gives U+FFFD) and back.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// A UTF-8 path as every file call (CreateFileW, FindFirstFileExW,
// MoveFileExW, ...) must get it: UTF-16, and when its full path is long
// (kLongPathUnits, windows_path.h) that full path in the \\?\ namespace, so
// that a folder deeper than MAX_PATH works like any other. A short path is
// only widened, relative or not. Reads the current folder for a relative
// path; never fails (a path the system cannot make full goes as it is).
std::wstring SystemPath(std::string_view utf8);

// The system's text for a GetLastError code, without the trailing period and
// line end, e.g. "The system cannot find the file specified"; "error N" when
// the system has none.
std::string ErrorText(unsigned long error);

// Fail("<subject>: <system text>", error).
Error Failure(std::string_view subject, unsigned long error);

}  // namespace kyv::platform::win32
