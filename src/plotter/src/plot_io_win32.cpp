// Windows implementation of the plotter's file-system calls, through the W
// calls with UTF-8 paths converted to UTF-16 (either separator works). The
// files of a plot are opened with FILE_FLAG_OPEN_REPARSE_POINT, so that a
// link is opened as itself, and refused when its attributes say so.
#include "kyv/platform/windows_api.h"

#include <algorithm>
#include <string>

#include "kyv/platform/files.h"
#include "kyv/platform/win32_text.h"
#include "plot_io.h"

namespace kyv::plotter {
namespace {

using platform::win32::SystemPath;

constexpr DWORD kOwnFile = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;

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
      return SystemError("reserving space for", path_, err);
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
  return ::CreateFileW(SystemPath(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING, kOwnFile, nullptr);
}

// Nothing but a plain file: a link (opened as itself), a folder or a device
// is refused.
Status CheckPlainFile(HANDLE file, const std::string& path) {
  if (::GetFileType(file) != FILE_TYPE_DISK) return Fail("not a regular file, not writing it: " + path);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return SystemError("examining", path, ::GetLastError());
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return LinkInTheWay(path);
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Fail("not a regular file, not writing it: " + path);
  return Ok();
}

}  // namespace

// Windows names every file by its whole path: the folder is only checked.
Result<PlotFolder> PlotFolder::Open(const std::string& dir) {
  const DWORD attributes = ::GetFileAttributesW(SystemPath(dir).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return SystemError("opening directory", dir, ::GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return Fail("not a directory: " + dir);
  return PlotFolder(dir, platform::kInvalidHandle);
}

PlotFolder::PlotFolder(PlotFolder&& other) noexcept : path_(std::move(other.path_)), handle_(other.handle_) {}

PlotFolder& PlotFolder::operator=(PlotFolder&& other) noexcept {
  path_ = std::move(other.path_);
  return *this;
}

PlotFolder::~PlotFolder() = default;

std::string PlotFolder::PathOf(const std::string& name) const { return JoinPath(path_, name); }

EntryKind PlotFolder::Kind(const std::string& name) const {
  const DWORD attributes = ::GetFileAttributesW(SystemPath(PathOf(name)).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::kMissing;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::kLink;
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return EntryKind::kOther;
  return EntryKind::kFile;
}

uint64_t PlotFolder::AllocatedBytes(const std::string& name) const {
  HANDLE file = OpenExisting(PathOf(name), FILE_READ_ATTRIBUTES);
  if (file == INVALID_HANDLE_VALUE) return 0;
  FILE_STANDARD_INFO info{};
  const bool ok = CheckPlainFile(file, PathOf(name)).ok() &&
                  ::GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info);
  ::CloseHandle(file);
  return ok ? static_cast<uint64_t>(info.AllocationSize.QuadPart) : 0;
}

Result<std::unique_ptr<PlotFile>> PlotFolder::OpenFile(const std::string& name) {
  const std::string path = PathOf(name);
  HANDLE file = ::CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE | GENERIC_READ, kShareRead, nullptr,
                              OPEN_ALWAYS, kOwnFile, nullptr);
  if (file == INVALID_HANDLE_VALUE) return SystemError("creating", path, ::GetLastError());
  if (Status st = CheckPlainFile(file, path); !st.ok()) {
    ::CloseHandle(file);
    return st.error();
  }
  return std::unique_ptr<PlotFile>(new Win32PlotFile(file, path));
}

Result<std::string> PlotFolder::ReadSmallFile(const std::string& name, size_t maxBytes) const {
  if (Kind(name) == EntryKind::kLink) return LinkInTheWay(PathOf(name));
  return platform::ReadRegularFile(PathOf(name), maxBytes);
}

// The platform's replacement creates its new file with CREATE_NEW and moves
// it over the name, which replaces a link there and never follows it.
Status PlotFolder::ReplaceSmallFile(const std::string& name, std::string_view bytes) {
  const std::string path = PathOf(name);
  Status st = platform::ReplaceFileAtomically(path, bytes);
  if (!st.ok() && platform::IsDiskFull(st.error())) return Fail("disk full while writing " + path, kDiskFull);
  return st;
}

// Never replaces: the finished name is checked to be free before plotting,
// and a file (or a link) that appeared there since is not overwritten.
Status PlotFolder::Rename(const std::string& from, const std::string& to) {
  if (!::MoveFileExW(SystemPath(PathOf(from)).c_str(), SystemPath(PathOf(to)).c_str(), MOVEFILE_WRITE_THROUGH))
    return SystemError("renaming", PathOf(from) + " to " + PathOf(to), ::GetLastError());
  return Ok();
}

// DeleteFileW removes a link itself, never its target.
Status PlotFolder::Remove(const std::string& name) {
  if (!::DeleteFileW(SystemPath(PathOf(name)).c_str())) {
    const DWORD err = ::GetLastError();
    if (err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND) return SystemError("removing", PathOf(name), err);
  }
  return Ok();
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
                              FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE |
                                  FILE_FLAG_OPEN_REPARSE_POINT,
                              nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' || dir.back() == '\\' ? dir + name : dir + "\\" + name;
}

}  // namespace kyv::plotter
