#include "kyv/miner/file_info.h"
#include "system_error_win32.h"

namespace kyv::miner {

// A handle opened for no access (attributes only) with full sharing, so that
// a file being written or renamed by the plotter is never disturbed; backup
// semantics let the same call open a directory. The volume serial number
// stands for the device: files on one volume share it.
Result<FileInfo> StatPath(const std::string& path) {
  if (path.find('\0') != std::string::npos)
    return Fail(path.substr(0, path.find('\0')) + ": bad name", WindowsCode(ERROR_INVALID_NAME));
  const HANDLE h = ::CreateFileW(win32::SystemPath(path).c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return win32::Failure(path, ::GetLastError());
  BY_HANDLE_FILE_INFORMATION st{};
  const BOOL ok = ::GetFileInformationByHandle(h, &st);
  const DWORD error = ::GetLastError();
  ::CloseHandle(h);
  if (!ok) return win32::Failure(path, error);
  FileInfo info;
  info.isDirectory = (st.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info.isRegular = !info.isDirectory && (st.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
  info.size = (static_cast<uint64_t>(st.nFileSizeHigh) << 32) | st.nFileSizeLow;
  info.device = st.dwVolumeSerialNumber;
  info.fileId = (static_cast<uint64_t>(st.nFileIndexHigh) << 32) | st.nFileIndexLow;
  info.modified = static_cast<int64_t>((static_cast<uint64_t>(st.ftLastWriteTime.dwHighDateTime) << 32) |
                                       st.ftLastWriteTime.dwLowDateTime);
  return info;
}

bool IsMissing(const Error& err) {
  return err.code == WindowsCode(ERROR_FILE_NOT_FOUND) || err.code == WindowsCode(ERROR_PATH_NOT_FOUND);
}

}  // namespace kyv::miner
