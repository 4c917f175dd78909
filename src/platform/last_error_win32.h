// Windows helpers of the win32 files of kyv_platform: UTF-8 <-> UTF-16 for
// the W calls, and failure values from GetLastError codes.
//
// Private to this folder. Includes <windows.h> and removes the macros that
// would rename the layer's own functions (CreateDirectory,
// GetEnvironmentVariable). Thread-safe.
#pragma once

#include "kyv/platform/windows_api.h"

#include <string>
#include <string_view>

#include "kyv/platform/native_handle.h"
#include "kyv/platform/win32_text.h"
#include "kyv/result.h"

namespace kyv::platform::detail {

using win32::Narrow;
using win32::SystemPath;
using win32::Widen;

inline Error LastErrorFailure(std::string_view subject, DWORD error) { return win32::Failure(subject, error); }

inline HANDLE AsHandle(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }
inline NativeHandle AsNative(HANDLE handle) { return reinterpret_cast<NativeHandle>(handle); }

// Closes a handle on every path out of a scope.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle = nullptr) : handle_(handle) {}
  ~ScopedHandle() { Close(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  void reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }
  HANDLE release() {
    HANDLE h = handle_;
    handle_ = nullptr;
    return h;
  }
  BOOL Close() {
    BOOL ok = TRUE;
    if (valid()) ok = ::CloseHandle(handle_);
    handle_ = nullptr;
    return ok;
  }

 private:
  HANDLE handle_;
};

}  // namespace kyv::platform::detail
