// Held files on Windows: after the write (a new file renamed over the name),
// a handle that shares reading only
// (no FILE_SHARE_WRITE, no FILE_SHARE_DELETE) stays open until the process
// ends. Starting the file as a program still works: the system opens an
// image for reading and execution, which that sharing allows.
#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "kyv/platform/files.h"
#include "kyv/platform/held_file.h"
#include "last_error_win32.h"

namespace kyv::platform {
namespace {

using detail::LastErrorFailure;
using detail::SystemPath;

constexpr int kAttempts = 3;

struct Holds {
  std::mutex mutex;
  std::map<std::string, HANDLE> byPath;  // closed only by ReleaseHeldFile
};

Holds& TheHolds() {
  static auto* holds = new Holds;  // lives until the process ends, with the holds
  return *holds;
}

void ReleaseLocked(Holds& holds, const std::string& path) {
  auto it = holds.byPath.find(path);
  if (it == holds.byPath.end()) return;
  ::CloseHandle(it->second);
  holds.byPath.erase(it);
}

// True when the file behind `file` holds exactly `bytes`.
bool HoldsBytes(HANDLE file, std::string_view bytes) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file, &size) || static_cast<unsigned long long>(size.QuadPart) != bytes.size()) return false;
  std::string buffer(1 << 16, '\0');
  size_t at = 0;
  while (at < bytes.size()) {
    DWORD got = 0;
    const auto want = static_cast<DWORD>(std::min(buffer.size(), bytes.size() - at));
    if (!::ReadFile(file, buffer.data(), want, &got, nullptr) || got == 0) return false;
    if (bytes.compare(at, got, buffer.data(), got) != 0) return false;
    at += got;
  }
  return true;
}

// True when the open file is a reparse point (a symbolic link, a junction)
// rather than a plain file.
bool IsLink(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  return !::GetFileInformationByHandle(file, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace

Status WriteAndHoldFile(const std::string& path, std::string_view bytes, unsigned mode) {
  auto& holds = TheHolds();
  std::lock_guard lock(holds.mutex);
  ReleaseLocked(holds, path);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (Status written = ReplaceFileWithMode(path, bytes, mode); !written.ok()) return written;
    // The reparse flag opens a link planted since the rename as the link
    // itself, which is then refused, instead of holding its target.
    HANDLE file = ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_SHARING_VIOLATION) continue;  // someone has it open for writing now
      return LastErrorFailure(path, error);
    }
    if (IsLink(file)) {
      ::CloseHandle(file);
      continue;  // replaced by a link in between: written again over the link
    }
    if (HoldsBytes(file, bytes)) {
      holds.byPath[path] = file;
      return Ok();
    }
    ::CloseHandle(file);  // swapped in between: write it again
  }
  return Fail(path + ": the file changed while it was being written", WindowsCode(ERROR_SHARING_VIOLATION));
}

void ReleaseHeldFile(const std::string& path) {
  auto& holds = TheHolds();
  std::lock_guard lock(holds.mutex);
  ReleaseLocked(holds, path);
}

}  // namespace kyv::platform
