// The platform part of kyv_test_child: its arguments in UTF-8 and standard
// streams that pass bytes unchanged.
#pragma once

#include <string>
#include <vector>

namespace kyv::testing {

// argv[1..] as UTF-8 texts.
std::vector<std::string> ChildArguments(int argc, char** argv);

// Standard output and error in binary mode (no "\n" to "\r\n" on Windows).
void UseBinaryStreams();

}  // namespace kyv::testing
