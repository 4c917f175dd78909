// The instance lock on Windows: a named mutex for the folder, a named event
// for the requests of later starts and named shared memory with the holder's
// process id.
//
// The names hold a hash of the folder's full path as the system resolves it
// (GetFinalPathNameByHandleW: links, short names and the case of each
// element resolved; GetFullPathNameW when the folder cannot be opened),
// without the \\?\ prefix and folded to upper case, so every spelling of one
// folder gives one name. The mutex is in the Global namespace (one instance
// for every account and session: the settings file is shared by all who use
// the folder); event and shared memory are in the session's Local one, where
// the window is. The objects exist as long as a handle to them is open: a
// killed holder leaves nothing behind.
//
// A later start allows the holder to take the foreground
// (AllowSetForegroundWindow) and signals the event; the holder's thread then
// calls the callback, which brings its main window to the front itself.
#include "kyv/platform/instance_lock.h"

#include <cstdint>
#include <thread>

#include "last_error_win32.h"

namespace kyv::platform {

namespace {

using detail::ScopedHandle;

// The folder's full path, resolved as far as the system can, upper case.
std::wstring NormalisedFolder(const std::wstring& folder) {
  std::wstring path;
  HANDLE h = ::CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    const DWORD size = ::GetFinalPathNameByHandleW(h, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (size > 0) {
      path.resize(size);
      const DWORD got = ::GetFinalPathNameByHandleW(h, path.data(), size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
      path.resize(got > 0 && got < size ? got : 0);
    }
    ::CloseHandle(h);
  }
  if (path.empty()) {
    const DWORD size = ::GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
    if (size > 0) {
      path.resize(size);
      const DWORD got = ::GetFullPathNameW(folder.c_str(), size, path.data(), nullptr);
      path.resize(got > 0 && got < size ? got : 0);
    }
  }
  if (path.empty()) path = folder;
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    path = L"\\\\" + path.substr(8);
  } else if (path.rfind(L"\\\\?\\", 0) == 0) {
    path = path.substr(4);
  }
  for (auto& c : path) {
    if (c == L'/') c = L'\\';
  }
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  if (!path.empty()) {
    std::wstring upper(path.size(), L'\0');
    const int got = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, path.data(), static_cast<int>(path.size()),
                                    upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
    if (got == static_cast<int>(upper.size())) path = upper;
  }
  return path;
}

// The objects' names: "KyvMiner-" and the 64-bit FNV-1a hash of the
// normalised path's UTF-16 units in hexadecimal.
std::wstring BaseName(const std::string& folder) {
  uint64_t hash = 14695981039346656037ull;
  for (wchar_t c : NormalisedFolder(win32::Widen(folder))) {
    hash ^= static_cast<uint16_t>(c);
    hash *= 1099511628211ull;
  }
  wchar_t hex[17] = {};
  for (int i = 15; i >= 0; --i, hash >>= 4) hex[i] = L"0123456789abcdef"[hash & 15];
  return std::wstring(L"KyvMiner-") + hex;
}

}  // namespace

struct InstanceLock::State {
  ScopedHandle mutex;
  ScopedHandle raise;    // auto-reset: one wake per request, kept while nobody waits
  ScopedHandle process;  // the shared memory with this process's id
  ScopedHandle stop;
  std::thread thread;
};

InstanceLock::InstanceLock(std::unique_ptr<State> state) : state_(std::move(state)) {}

InstanceLock::~InstanceLock() {
  if (state_->thread.joinable()) {
    ::SetEvent(state_->stop.get());
    state_->thread.join();
  }
}

Result<std::unique_ptr<InstanceLock>> InstanceLock::Claim(const std::string& folder) {
  const DWORD attributes = ::GetFileAttributesW(win32::SystemPath(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return win32::Failure(folder, ::GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return win32::Failure(folder, ERROR_DIRECTORY);
  const std::wstring base = BaseName(folder);
  auto state = std::make_unique<State>();
  ::SetLastError(ERROR_SUCCESS);
  state->mutex.reset(::CreateMutexW(nullptr, FALSE, (L"Global\\" + base).c_str()));
  const DWORD error = ::GetLastError();
  if (state->mutex.get() != nullptr && error == ERROR_ALREADY_EXISTS) return std::unique_ptr<InstanceLock>();
  // Denied: the mutex exists, made by another account.
  if (state->mutex.get() == nullptr && error == ERROR_ACCESS_DENIED) return std::unique_ptr<InstanceLock>();
  if (state->mutex.get() == nullptr) return win32::Failure(folder + ": instance mutex", error);

  state->raise.reset(::CreateEventW(nullptr, FALSE, FALSE, (L"Local\\" + base + L"-raise").c_str()));
  if (state->raise.get() == nullptr) return win32::Failure(folder + ": instance event", ::GetLastError());
  state->process.reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD),
                                            (L"Local\\" + base + L"-process").c_str()));
  if (state->process.get() == nullptr) return win32::Failure(folder + ": instance memory", ::GetLastError());
  void* view = ::MapViewOfFile(state->process.get(), FILE_MAP_WRITE, 0, 0, sizeof(DWORD));
  if (view == nullptr) return win32::Failure(folder + ": instance memory", ::GetLastError());
  *static_cast<volatile DWORD*>(view) = ::GetCurrentProcessId();
  ::UnmapViewOfFile(view);
  return std::unique_ptr<InstanceLock>(new InstanceLock(std::move(state)));
}

Status InstanceLock::Listen(std::function<void()> onRaise) {
  State& s = *state_;
  if (s.thread.joinable()) return win32::Failure("the instance lock listens already", ERROR_BUSY);
  s.stop.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (s.stop.get() == nullptr) return win32::Failure("event", ::GetLastError());
  s.thread = std::thread([&s, onRaise = std::move(onRaise)] {
    const HANDLE waits[2] = {s.stop.get(), s.raise.get()};
    while (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) onRaise();
  });
  return {};
}

Status RaiseRunningInstance(const std::string& folder, std::chrono::milliseconds limit) {
  const std::wstring base = BaseName(folder);
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    ScopedHandle raise(::OpenEventW(EVENT_MODIFY_STATE, FALSE, (L"Local\\" + base + L"-raise").c_str()));
    ScopedHandle process(::OpenFileMappingW(FILE_MAP_READ, FALSE, (L"Local\\" + base + L"-process").c_str()));
    const DWORD error = ::GetLastError();
    if (raise.get() != nullptr && process.get() != nullptr) {
      if (const void* view = ::MapViewOfFile(process.get(), FILE_MAP_READ, 0, 0, sizeof(DWORD))) {
        const DWORD pid = *static_cast<const volatile DWORD*>(view);
        ::UnmapViewOfFile(view);
        // This process was just started by the user and may hand the
        // foreground on; the holder takes it when it raises its window.
        if (pid != 0) ::AllowSetForegroundWindow(pid);
      }
      if (!::SetEvent(raise.get())) return win32::Failure(folder + ": instance event", ::GetLastError());
      return {};
    }
    if (std::chrono::steady_clock::now() >= end) {
      return win32::Failure(folder + ": no running instance answers", error);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace kyv::platform
