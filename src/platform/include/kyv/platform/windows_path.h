// Long Windows paths: the plain file calls refuse a path of MAX_PATH (260)
// UTF-16 units or more (a folder already from 248, which leaves room for an
// 8.3 name) unless it is given in the \\?\ namespace, where the system takes
// it as it stands, up to 32767 units.
//
// LongPathForm turns a full path, as GetFullPathNameW gives it (absolute,
// "." and ".." resolved), into that namespace: "C:\a" becomes "\\?\C:\a",
// the share "\\server\share\a" becomes "\\?\UNC\server\share\a", and every
// "/" becomes "\", which the namespace does not translate. A path already in
// the \\?\ or \\.\ namespace, and one that is not full ("a", "\a", "C:a"),
// comes back unchanged. The win32 files reach it through
// win32::SystemPath (win32_text.h), which decides when a path is long.
//
// Pure and thread-safe; compiled on every platform.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kyv::platform {

// Full paths of this many UTF-16 units or more go to the system in the
// \\?\ namespace.
inline constexpr size_t kLongPathUnits = 248;

std::u16string LongPathForm(std::u16string_view fullPath);

}  // namespace kyv::platform
