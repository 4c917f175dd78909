// Folder listings through FindFirstFileExW, with the folder's path made into
// its long form when it needs one.
#include "kyv/platform/directory.h"

#include "last_error_win32.h"

namespace kyv::platform {

Result<std::vector<std::string>> ListDirectory(const std::string& path) {
  if (path.find('\0') != std::string::npos) {
    return Fail(path.substr(0, path.find('\0')) + ": " + win32::ErrorText(ERROR_INVALID_NAME),
                WindowsCode(ERROR_INVALID_NAME));
  }
  if (path.empty()) return detail::LastErrorFailure(path, ERROR_PATH_NOT_FOUND);
  const bool endsInSeparator = path.back() == '\\' || path.back() == '/';
  const std::wstring pattern = detail::SystemPath(path + (endsInSeparator ? "*" : "\\*"));
  WIN32_FIND_DATAW found{};
  const HANDLE search =
      ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  std::vector<std::string> names;
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // The root folder of a drive has no "." and "..": empty, not missing.
    const DWORD attributes = ::GetFileAttributesW(detail::SystemPath(path).c_str());
    if (error == ERROR_FILE_NOT_FOUND && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return names;
    }
    return detail::LastErrorFailure(path, error);
  }
  DWORD error = ERROR_SUCCESS;
  for (;;) {
    const std::wstring_view name(found.cFileName);
    if (name != L"." && name != L"..") names.push_back(detail::Narrow(name));
    if (!::FindNextFileW(search, &found)) {
      error = ::GetLastError();
      break;
    }
  }
  ::FindClose(search);
  if (error != ERROR_NO_MORE_FILES) return detail::LastErrorFailure(path, error);
  return names;
}

}  // namespace kyv::platform
