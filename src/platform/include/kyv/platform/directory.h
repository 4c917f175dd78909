// The names in one folder, for the plot scans.
//
// ListDirectory gives the name of every entry of path (files, folders and
// anything else, without "." and ".."), in UTF-8 and in the order the system
// lists them; on Windows the folder is read through win32::SystemPath, so a
// folder whose path is longer than MAX_PATH is listed like any other. A
// folder that is missing, is not a folder or cannot be read fails with
// "<path>: <system text>" and the system's code; a failure part way fails the
// whole listing. Stateless; any thread.
#pragma once

#include <string>
#include <vector>

#include "kyv/result.h"

namespace kyv::platform {

Result<std::vector<std::string>> ListDirectory(const std::string& path);

}  // namespace kyv::platform
