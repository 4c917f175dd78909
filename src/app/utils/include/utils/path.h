// Slash-separated path texts: joining, cleaning and the directory part.
//
// Only "/" is a separator here; a backslash is an ordinary character. These
// are the rules for every path the application forms itself (paths under the
// home folder, the miner's settings path). Pure functions; any thread.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kyv::utils {

// The shortest equivalent path: runs of "/" become one, "." elements go, a
// ".." goes with the element before it (a leading ".." of a relative path
// stays, one right after the root goes), no "/" at the end but for the root.
// The empty text cleans to ".".
std::string CleanPath(std::string_view path);

// The non-empty elements joined with "/" and cleaned; "" when all are empty.
std::string JoinPath(std::initializer_list<std::string_view> elements);

// Everything before the last "/", cleaned; "." when path holds no "/".
std::string DirPart(std::string_view path);

}  // namespace kyv::utils
