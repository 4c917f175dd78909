// The operating system's handle of an open object (a file descriptor on
// POSIX, a HANDLE on Windows), as one integer type that fits both.
//
// Plain value; owning types of the platform layer (Pipe, ReadEnd) decide when
// a handle is closed.
#pragma once

#include <cstdint>

namespace kyv::platform {

using NativeHandle = std::intptr_t;
inline constexpr NativeHandle kInvalidHandle = -1;

}  // namespace kyv::platform
