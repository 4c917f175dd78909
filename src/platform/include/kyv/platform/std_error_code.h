// The project's ErrorCode for a std::error_code (as std::filesystem and the
// standard library's threads report them): the generic category's numbers
// are errno values; the system category's are errno values on POSIX and
// GetLastError codes on Windows; any other category gives no code.
//
// A pure function; any thread.
#pragma once

#include <system_error>

#include "kyv/result.h"

namespace kyv::platform {

ErrorCode CodeOf(const std::error_code& error);

}  // namespace kyv::platform
