// Windows implementation of the plotter's file-system calls, through the W
// calls with UTF-8 paths converted by win32::SystemPath (UTF-16, the long
// form past MAX_PATH; either separator works).
#include "kyv/platform/windows_api.h"

#include <algorithm>
#include <string>

#include "kyv/platform/files.h"
#include "kyv/platform/win32_text.h"
#include "plot_io.h"

namespace kyv::plotter {
namespace {

using platform::win32::SystemPath;

constexpr DWORD kShareRead = FILE_SHARE_READ | FILE_SHARE_DELETE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Error SystemError(const std::string& what, const std::string& path, DWORD err) {
  Error failure = platform::win32::Failure(what + " " + path, err);
  if (platform::IsDiskFull(failure)) return Fail("disk full while " + what + " " + path, kDiskFull);
  return failure;
}

// Lets this process set a file's valid data length, which it may only when
// its account holds the volume-maintenance privilege (administrators do).
// Without it NTFS zero-fills the gap before a write past the data written so
// far, which costs one extra write of the file when the scoops of the first
// batch land all over it; the plot is correct either way.
bool EnableManageVolumePrivilege() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  bool ok = ::LookupPrivilegeValueW(nullptr, L"SeManageVolumePrivilege", &privileges.Privileges[0].Luid) &&
            ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
            ::GetLastError() == ERROR_SUCCESS;
  ::CloseHandle(token);
  return ok;
}

class Win32PlotFile final : public PlotFile {
 public:
  Win32PlotFile(HANDLE file, std::string path) : file_(file), path_(std::move(path)) {}
  ~Win32PlotFile() override {
    if (file_ != INVALID_HANDLE_VALUE) ::CloseHandle(file_);
  }

  Status Preallocate(uint64_t size) override {
    FILE_STANDARD_INFO info{};
    if (::GetFileInformationByHandleEx(file_, FileStandardInfo, &info, sizeof info) &&
        static_cast<uint64_t>(info.AllocationSize.QuadPart) >= size)
      return Ok();
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    if (!::SetFileInformationByHandle(file_, FileAllocationInfo, &allocation, sizeof allocation)) {
      const DWORD err = ::GetLastError();
      // File systems (or emulations) without allocation: plain writes instead.
      if (err == ERROR_INVALID_PARAMETER || err == ERROR_NOT_SUPPORTED || err == ERROR_INVALID_FUNCTION ||
          err == ERROR_CALL_NOT_IMPLEMENTED)
        return Ok();
      return SystemError("allocating space for", path_, err);
    }
    // Where allowed, the whole length becomes valid at once, so that writes
    // far into the file do not wait for the zero-filling of what lies before.
    // A new file only: a resumed one keeps the data it has.
    if (info.EndOfFile.QuadPart == 0 && EnableManageVolumePrivilege()) {
      FILE_END_OF_FILE_INFO end{};
      end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
      if (::SetFileInformationByHandle(file_, FileEndOfFileInfo, &end, sizeof end))
        (void)::SetFileValidData(file_, static_cast<LONGLONG>(size));
    }
    return Ok();
  }

  Status WriteAt(const uint8_t* data, size_t size, uint64_t offset) override {
    while (size > 0) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(offset);
      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
      const auto chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
      DWORD put = 0;
      if (!::WriteFile(file_, data, chunk, &put, &at)) return SystemError("writing", path_, ::GetLastError());
      if (put == 0) return SystemError("writing", path_, ERROR_DISK_FULL);
      data += put;
      size -= put;
      offset += put;
    }
    return Ok();
  }

  Status Sync() override {
    if (!::FlushFileBuffers(file_)) return SystemError("flushing", path_, ::GetLastError());
    return Ok();
  }

  Status Close() override {
    HANDLE file = file_;
    file_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(file)) return SystemError("closing", path_, ::GetLastError());
    return Ok();
  }

 private:
  HANDLE file_;
  std::string path_;
};

// For looking at a file another handle of ours may be writing.
HANDLE OpenExisting(const std::string& path, DWORD access) {
  return ::CreateFileW(SystemPath(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

HANDLE OpenForWriting(const std::string& path, DWORD disposition) {
  return ::CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE | GENERIC_READ, kShareRead, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

Result<std::unique_ptr<PlotFile>> OpenPlotFile(const std::string& path) {
  HANDLE file = OpenForWriting(path, OPEN_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) return SystemError("creating", path, ::GetLastError());
  return std::unique_ptr<PlotFile>(new Win32PlotFile(file, path));
}

PathKind GetPathKind(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(SystemPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kMissing;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::kDirectory;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return PathKind::kOther;
  return PathKind::kFile;
}

// Windows access rules (ACLs, read-only media) are best answered by trying:
// a file that deletes itself when closed.
bool IsWritableDirectory(const std::string& path) {
  const std::string probe =
      JoinPath(path, ".kyv-plot-write-test-" + std::to_string(::GetCurrentProcessId()));
  HANDLE file = ::CreateFileW(SystemPath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

uint64_t AllocatedBytes(const std::string& path) {
  HANDLE file = OpenExisting(path, FILE_READ_ATTRIBUTES);
  if (file == INVALID_HANDLE_VALUE) return 0;
  FILE_STANDARD_INFO info{};
  const bool ok = ::GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info);
  ::CloseHandle(file);
  return ok ? static_cast<uint64_t>(info.AllocationSize.QuadPart) : 0;
}

// Never replaces: the finished name is checked to be free before plotting,
// and a file that appeared there since is not overwritten.
Status RenameFile(const std::string& from, const std::string& to) {
  if (!::MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), MOVEFILE_WRITE_THROUGH))
    return SystemError("renaming", from + " to " + to, ::GetLastError());
  return Ok();
}

Status RemoveFile(const std::string& path) {
  if (!::DeleteFileW(SystemPath(path).c_str())) {
    const DWORD err = ::GetLastError();
    if (err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND) return SystemError("removing", path, err);
  }
  return Ok();
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' || dir.back() == '\\' ? dir + name : dir + "\\" + name;
}

}  // namespace kyv::plotter
