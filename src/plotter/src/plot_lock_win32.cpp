// Windows plot locks: LockFileEx on one byte far past the end of any plot,
// through a read handle of its own that shares everything, so the plotter's
// write handle and its writes work as before; and a mutex of the session
// around a reservation.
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

class Win32SpaceLock final : public SpaceLock {
 public:
  Win32SpaceLock(HANDLE mutex, bool owned) : mutex_(mutex), owned_(owned) {}
  ~Win32SpaceLock() override {
    if (owned_) ::ReleaseMutex(mutex_);
    if (mutex_ != nullptr) ::CloseHandle(mutex_);
  }

 private:
  HANDLE mutex_;
  bool owned_;
};

}  // namespace

Result<LockedPlot> LockPlotFile(PlotFolder& folder, const std::string& name) {
  const std::string path = folder.PathOf(name);
  // The reparse flag opens a link as itself, which is then refused.
  HANDLE file = ::CreateFileW(platform::win32::SystemPath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return platform::win32::Failure("creating " + path, ::GetLastError());
  const bool created = ::GetLastError() != ERROR_ALREADY_EXISTS;
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    ::CloseHandle(file);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return LinkInTheWay(path);
    return Fail("not a regular file, not writing it: " + path);
  }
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

// One mutex for every plotter of the session, whatever its volume: a
// reservation takes a moment, so waiting for another volume's costs little.
std::unique_ptr<SpaceLock> LockVolumeSpace(const PlotFolder&) {
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, L"Local\\kyv-plot-space");
  if (mutex == nullptr) return std::make_unique<Win32SpaceLock>(nullptr, false);
  const DWORD waited = ::WaitForSingleObject(
      mutex, static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(kSpaceLockWait).count()));
  // An abandoned mutex (its holder died) is owned all the same.
  return std::make_unique<Win32SpaceLock>(mutex, waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED);
}

}  // namespace kyv::plotter
