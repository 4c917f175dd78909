// MoveFileExW without MOVEFILE_REPLACE_EXISTING fails on an existing name.
#include <windows.h>

#include "kyv/platform/win32_text.h"
#include "rename_unless_taken.h"

namespace kyv::settings {

Result<bool> RenameUnlessTaken(const std::string& from, const std::string& to) {
  if (::MoveFileExW(platform::win32::Widen(from).c_str(), platform::win32::Widen(to).c_str(), 0)) return true;
  const DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
  return platform::win32::Failure(from, error);
}

}  // namespace kyv::settings
