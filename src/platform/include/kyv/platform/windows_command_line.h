// Builds a Windows command line from an argument vector.
//
// The result, parsed by CommandLineToArgvW (and the C runtime's argv parser),
// gives back exactly the given arguments: an argument that is empty or holds a
// blank, a tab, a line feed, a vertical tab or a double quote is put in double
// quotes; inside quotes a double quote is escaped with a backslash, and the
// backslashes right before a double quote (or before the closing quote) are
// doubled. Other backslashes stay as they are. argv[0] is quoted by the same
// rule, which matches the program-name rule for every valid Windows path.
//
// Pure and thread-safe; compiled on every platform.
#pragma once

#include <string>
#include <vector>

namespace kyv::platform {

std::string QuoteWindowsCommandLine(const std::vector<std::string>& argv);

}  // namespace kyv::platform
