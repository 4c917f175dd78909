// Windows plot lock: LockFileEx on one byte far past the end of any plot,
// through a read handle of its own that shares everything, so the plotter's
// write handle and its writes work as before.
#include "kyv/platform/windows_api.h"

#include <string>

#include "kyv/platform/win32_text.h"
#include "plot_lock.h"

namespace kyv::plotter {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// 2^63 - 1: no plot reaches it (its size is below 2^64 bytes, and NTFS ends
// far sooner), and locking past the end of a file is allowed.
constexpr DWORD kLockOffsetLow = 0xFFFFFFFFu;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFFu;

class Win32PlotLock final : public PlotLock {
 public:
  explicit Win32PlotLock(HANDLE file) : file_(file) {}
  ~Win32PlotLock() override { ::CloseHandle(file_); }  // closing releases the lock

 private:
  HANDLE file_;
};

}  // namespace

Result<LockedPlot> LockPlotFile(const std::string& path) {
  HANDLE file = ::CreateFileW(platform::win32::SystemPath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return platform::win32::Failure("creating " + path, ::GetLastError());
  const bool created = ::GetLastError() != ERROR_ALREADY_EXISTS;
  OVERLAPPED at{};
  at.Offset = kLockOffsetLow;
  at.OffsetHigh = kLockOffsetHigh;
  if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD err = ::GetLastError();
    ::CloseHandle(file);
    if (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING)
      return Fail("another plotter is writing " + path, kPlotLocked);
    return platform::win32::Failure("locking " + path, err);
  }
  return LockedPlot{std::make_unique<Win32PlotLock>(file), created};
}

}  // namespace kyv::plotter
