// The Windows system calls behind the file functions (files_system.h),
// through the W calls. Every path reaches the system through SystemPath.
// Files are opened with full sharing so that a reader never blocks a writer
// or a rename of someone else's.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "files_system.h"
#include "last_error_win32.h"

namespace kyv::platform::detail {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE Handle(NativeHandle handle) { return AsHandle(handle); }

Error LastFailure(const std::string& subject) { return LastErrorFailure(subject, ::GetLastError()); }

// Another program that has the old file open without FILE_SHARE_DELETE (a
// virus scanner, a backup tool, an editor, the C runtime's own fopen) makes
// the move fail for as long as it keeps it open, usually a few milliseconds.
// The move of a file over a file is tried again for up to about a second
// before it fails.
constexpr int kMoveTries = 40;
constexpr std::chrono::milliseconds kMovePause{25};

bool HeldByAnotherProgram(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

DWORD MoveReplacing(const std::wstring& from, const std::wstring& to, bool overAFile) {
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < (overAFile ? kMoveTries : 1); ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kMovePause);
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return ERROR_SUCCESS;
    error = ::GetLastError();
    if (!HeldByAnotherProgram(error)) break;
  }
  return error;
}

}  // namespace

const FileCodes kFileCodes{WindowsCode(ERROR_INVALID_NAME),    WindowsCode(ERROR_FILE_NOT_FOUND),
                           WindowsCode(ERROR_PATH_NOT_FOUND),  WindowsCode(ERROR_BAD_FILE_TYPE),
                           WindowsCode(ERROR_FILE_TOO_LARGE),  WindowsCode(ERROR_FILE_EXISTS),
                           {WindowsCode(ERROR_DISK_FULL), WindowsCode(ERROR_HANDLE_DISK_FULL)}};

bool CloseSystemFile(NativeHandle handle) { return ::CloseHandle(Handle(handle)) != 0; }

Status SystemFile::Close(const std::string& subject) {
  if (!valid()) return Ok();
  const NativeHandle handle = handle_;
  handle_ = kInvalidHandle;
  if (!CloseSystemFile(handle)) return LastFailure(subject);
  return Ok();
}

Result<SystemFile> OpenForReading(const std::string& path) {
  HANDLE file = ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastFailure(path);
  return SystemFile(AsNative(file));
}

Result<RegularFile> OpenRegularForReading(const std::string& path) {
  // Backup semantics open a folder too, so that it is refused by its type
  // like a device or a pipe, not with "access denied".
  HANDLE handle = ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastFailure(path);
  SystemFile file(AsNative(handle));
  RegularFile opened;
  if (::GetFileType(handle) != FILE_TYPE_DISK) return opened;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return LastFailure(path);
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return opened;
  opened.file = std::move(file);
  opened.regular = true;
  opened.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return opened;
}

Result<std::size_t> ReadSome(NativeHandle file, char* data, std::size_t size, const std::string& subject) {
  DWORD got = 0;
  const auto want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!::ReadFile(Handle(file), data, want, &got, nullptr)) return LastFailure(subject);
  return static_cast<std::size_t>(got);
}

Result<std::size_t> WriteSome(NativeHandle file, const char* data, std::size_t size, const std::string& subject) {
  DWORD put = 0;
  const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!::WriteFile(Handle(file), data, chunk, &put, nullptr)) return LastFailure(subject);
  if (put == 0) return LastErrorFailure(subject, ERROR_DISK_FULL);
  return static_cast<std::size_t>(put);
}

Result<SystemFile> CreateNewFile(const std::string& path, unsigned /*mode: no meaning here*/,
                                 const std::string& subject) {
  // CREATE_NEW fails on any name that exists, a link too; the reparse flag
  // keeps the system from ever following one.
  HANDLE file = ::CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file != INVALID_HANDLE_VALUE) return SystemFile(AsNative(file));
  const DWORD error = ::GetLastError();
  return LastErrorFailure(subject, error == ERROR_ALREADY_EXISTS ? ERROR_FILE_EXISTS : error);
}

Result<OverwrittenFile> OpenToOverwrite(const std::string& path, unsigned /*mode: no meaning here*/) {
  // OPEN_ALWAYS and then truncating keeps an existing file's attributes and
  // security, as a rewrite in place should; a new file is an ordinary one.
  HANDLE handle = ::CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastFailure(path);
  OverwrittenFile opened;
  opened.existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
  opened.file = SystemFile(AsNative(handle));
  if (!::SetEndOfFile(handle)) return LastFailure(path);
  return opened;
}

Status SetFileMode(NativeHandle, unsigned, const std::string&) { return Ok(); }

std::optional<unsigned> KeptMode(const std::string&) { return std::nullopt; }

Status FlushFile(NativeHandle file, const std::string& subject) {
  if (!::FlushFileBuffers(Handle(file))) return LastFailure(subject);
  return Ok();
}

Status MoveOver(const std::string& from, const std::string& to, const std::string& subject) {
  const std::wstring wideFrom = SystemPath(from);
  const std::wstring wideTo = SystemPath(to);
  // A read-only file cannot be replaced: it loses that attribute, so that its
  // owner can always write the new one (and gets it back if the move fails).
  // A link is left as it is (its attributes would be its target's), and the
  // move replaces the link itself.
  const DWORD attributes = ::GetFileAttributesW(wideTo.c_str());
  const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  if (readOnly && !::SetFileAttributesW(wideTo.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
    return LastFailure(subject);
  }
  const bool overAFile = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  if (const DWORD error = MoveReplacing(wideFrom, wideTo, overAFile); error != ERROR_SUCCESS) {
    if (readOnly) ::SetFileAttributesW(wideTo.c_str(), attributes);
    return LastErrorFailure(subject, error);
  }
  return Ok();
}

void RemoveQuietly(const std::string& path) { ::DeleteFileW(SystemPath(path).c_str()); }

std::uint64_t CurrentProcessId() { return ::GetCurrentProcessId(); }

bool Exists(const std::string& path) { return ::GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

Status MakeFolder(const std::string& path, unsigned /*mode: no meaning here*/) {
  if (!::CreateDirectoryW(SystemPath(path).c_str(), nullptr)) return LastFailure(path);
  return Ok();
}

}  // namespace kyv::platform::detail
