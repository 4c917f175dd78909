// The platform's line end: "\n" on POSIX, "\r\n" on Windows. Defined in
// line_end_posix.cpp / line_end_win32.cpp; a constant, readable anywhere.
#pragma once

namespace kyv::miner {

extern const char* const kLineEnd;

}  // namespace kyv::miner
