// The process's standard output, shared by every thread.
//
// WriteStandardOutput writes all of text under one process-wide lock, so the
// texts of calls from several threads never interleave within a call. It
// bypasses the C and C++ stream buffers. Failures (closed output, a reader that
// has gone away) are ignored and never end the process.
#pragma once

#include <string_view>

namespace kyv::platform {

void WriteStandardOutput(std::string_view text);

}  // namespace kyv::platform
