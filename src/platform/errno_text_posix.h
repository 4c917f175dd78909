// Builds failure values from errno for the POSIX files of kyv_platform.
//
// Private to this folder. Thread-safe (strerror_r into a local buffer).
#pragma once

#include <cerrno>
#include <string>
#include <string_view>

#include "kyv/result.h"

namespace kyv::platform::detail {

// The system's text for an errno value, e.g. "No such file or directory".
std::string ErrnoText(int error);

// Fail("<subject>: <system text>", error).
Error ErrnoFailure(std::string_view subject, int error = errno);

}  // namespace kyv::platform::detail
