// The one system call that pipe.cpp needs from pipe_posix.cpp or
// pipe_win32.cpp: closing a native handle. Internal to kyv_platform; any
// thread, for a handle no other thread still uses.
#pragma once

#include "kyv/platform/native_handle.h"

namespace kyv::platform::detail {

// Closes handle unless it is kInvalidHandle, and sets it to kInvalidHandle.
// A failure to close is ignored: nothing is left to undo.
void CloseNative(NativeHandle& handle);

}  // namespace kyv::platform::detail
