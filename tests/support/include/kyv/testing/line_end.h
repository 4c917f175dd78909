// The line end the programs write on standard output and error: LF on POSIX,
// CR LF on Windows (line_end_<platform>.cpp), for tests that compare whole
// lines of a child program's output. A constant; any thread.
#pragma once

namespace kyv::testing {

extern const char* const kProgramLineEnd;

}  // namespace kyv::testing
