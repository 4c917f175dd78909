// Texts for the POSIX calls of every module's *_posix.cpp files: the system's
// text for an errno value, and failure values built from it.
//
// Declared on every platform so that the header needs no POSIX header, but
// defined only in the POSIX build (posix_text_posix.cpp). Thread-safe: the
// text comes from strerror_r into the caller's own buffer, never from the
// shared buffer of strerror, so any thread may call these at any time.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>

#include "kyv/result.h"

namespace kyv::platform::posix {

// The system's text for an errno value, e.g. "No such file or directory";
// "Unknown error" when the system has none.
std::string ErrorText(int error);

// Fail("<subject>: <system text>", ErrnoCode(error)).
Error Failure(std::string_view subject, int error = errno);

}  // namespace kyv::platform::posix
