// The system half of SetAside (set_aside.h): a rename that never replaces.
//
// RenameUnlessTaken moves `from` to `to` when nothing is at `to`: true when it
// moved the file, false when `to` exists (nothing changes then), a failure
// naming `from` otherwise. Paths are UTF-8. Any thread.
#pragma once

#include <string>

#include "kyv/result.h"

namespace kyv::settings {

Result<bool> RenameUnlessTaken(const std::string& from, const std::string& to);

}  // namespace kyv::settings
