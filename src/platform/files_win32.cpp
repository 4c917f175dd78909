// Windows files through the W calls; UTF-8 paths are converted to UTF-16
// (either separator works). Files are opened with full sharing so that a
// reader never blocks a writer or a rename of someone else's.
#include "kyv/platform/files.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>

#include "last_error_win32.h"

namespace kyv::platform {
namespace {

using detail::LastErrorFailure;
using detail::ScopedHandle;
using detail::SystemPath;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool HasZeroByte(const std::string& path) { return path.find('\0') != std::string::npos; }

Error ZeroByteFailure(const std::string& path) {
  return Fail("path holds a zero byte: " + path.substr(0, path.find('\0')), WindowsCode(ERROR_INVALID_NAME));
}

Status WriteAll(HANDLE file, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    DWORD put = 0;
    const auto chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(file, bytes.data(), chunk, &put, nullptr)) return LastErrorFailure(path, ::GetLastError());
    bytes.remove_prefix(put);
  }
  return Ok();
}

// A name beside path that no other writer in this or another process uses.
std::string TemporaryName(const std::string& path, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter.fetch_add(1)) +
         "-" + std::to_string(attempt);
}

}  // namespace

Result<std::string> ReadWholeFile(const std::string& path) {
  if (HasZeroByte(path)) return ZeroByteFailure(path);
  ScopedHandle file(::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return LastErrorFailure(path, ::GetLastError());
  std::string content;
  char buf[65536];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), buf, sizeof buf, &got, nullptr)) return LastErrorFailure(path, ::GetLastError());
    if (got == 0) return content;
    content.append(buf, got);
  }
}

Result<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes) {
  if (HasZeroByte(path)) return ZeroByteFailure(path);
  const auto notRegular = [&] { return Fail(path + ": not a regular file", WindowsCode(ERROR_BAD_FILE_TYPE)); };
  const auto tooLarge = [&] {
    return Fail(path + ": larger than " + std::to_string(maxBytes) + " bytes", WindowsCode(ERROR_FILE_TOO_LARGE));
  };
  // Backup semantics open a folder too, so that it is refused by its type
  // like a device or a pipe, not with "access denied".
  ScopedHandle file(::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return LastErrorFailure(path, ::GetLastError());
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return notRegular();
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file.get(), &info)) return LastErrorFailure(path, ::GetLastError());
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return notRegular();
  const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (size > maxBytes) return tooLarge();
  // Read one byte past the limit, so that a file that grew is caught too.
  std::string content;
  char buf[65536];
  for (;;) {
    const auto want = static_cast<DWORD>(std::min(sizeof buf, maxBytes + 1 - content.size()));
    DWORD got = 0;
    if (!::ReadFile(file.get(), buf, want, &got, nullptr)) return LastErrorFailure(path, ::GetLastError());
    if (got == 0) return content;
    content.append(buf, got);
    if (content.size() > maxBytes) return tooLarge();
  }
}

Status ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  if (path.empty()) return Fail("replace file: the path is empty", WindowsCode(ERROR_FILE_NOT_FOUND));
  if (HasZeroByte(path)) return ZeroByteFailure(path);

  std::string temporary;
  ScopedHandle file;
  for (unsigned attempt = 0; !file.valid() && attempt < 100; ++attempt) {
    temporary = TemporaryName(path, attempt);
    file.reset(::CreateFileW(SystemPath(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    const DWORD error = ::GetLastError();
    if (!file.valid() && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      return LastErrorFailure(path, error);
    }
  }
  if (!file.valid()) return LastErrorFailure(path, ERROR_FILE_EXISTS);

  const std::wstring wideTemporary = SystemPath(temporary);
  const std::wstring widePath = SystemPath(path);
  Status status = WriteAll(file.get(), bytes, path);
  if (status.ok() && !::FlushFileBuffers(file.get())) status = LastErrorFailure(path, ::GetLastError());
  if (status.ok() && !file.Close()) status = LastErrorFailure(path, ::GetLastError());
  // A read-only file cannot be replaced: it loses that attribute, so that its
  // owner can always write the new one (and gets it back if the move fails).
  const DWORD attributes = ::GetFileAttributesW(widePath.c_str());
  const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  if (status.ok() && readOnly && !::SetFileAttributesW(widePath.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
    status = LastErrorFailure(path, ::GetLastError());
  }
  if (status.ok() &&
      !::MoveFileExW(wideTemporary.c_str(), widePath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    status = LastErrorFailure(path, ::GetLastError());
    if (readOnly) ::SetFileAttributesW(widePath.c_str(), attributes);
  }
  if (!status.ok()) {
    file.Close();
    ::DeleteFileW(wideTemporary.c_str());
  }
  return status;
}

Status WriteWholeFile(const std::string& path, std::string_view bytes, unsigned /*mode: no meaning here*/) {
  if (path.empty()) return Fail("write file: the path is empty", WindowsCode(ERROR_FILE_NOT_FOUND));
  if (HasZeroByte(path)) return ZeroByteFailure(path);
  // OPEN_ALWAYS and then truncating keeps an existing file's attributes and
  // security, as a rewrite in place should; a new file is an ordinary one.
  ScopedHandle file(::CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return LastErrorFailure(path, ::GetLastError());
  if (!::SetEndOfFile(file.get())) return LastErrorFailure(path, ::GetLastError());
  if (Status status = WriteAll(file.get(), bytes, path); !status.ok()) return status;
  if (!file.Close()) return LastErrorFailure(path, ::GetLastError());
  return Ok();
}

bool IsDiskFull(const Error& err) {
  return err.code == WindowsCode(ERROR_DISK_FULL) || err.code == WindowsCode(ERROR_HANDLE_DISK_FULL);
}

bool PathExists(const std::string& path) {
  if (path.empty() || HasZeroByte(path)) return false;
  return ::GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

Status CreateDirectory(const std::string& path, unsigned /*mode: no meaning here*/) {
  if (path.empty()) return Fail("create folder: the path is empty", WindowsCode(ERROR_PATH_NOT_FOUND));
  if (HasZeroByte(path)) return ZeroByteFailure(path);
  if (!::CreateDirectoryW(SystemPath(path).c_str(), nullptr)) return LastErrorFailure(path, ::GetLastError());
  return Ok();
}

}  // namespace kyv::platform
