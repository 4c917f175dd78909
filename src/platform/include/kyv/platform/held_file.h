// Files written once and then kept unchanged for as long as the process
// runs: the tools the application starts from a folder that other programs
// of the same user can write.
//
// WriteAndHoldFile writes the file as ReplaceFileWithMode does (files.h): a
// new file with mode, renamed over path, so that a link planted at path is
// replaced and what it points to is never touched. Then it keeps the file
// open until the process ends. On Windows the open handle shares
// reading only, so no other process can write, truncate, rename or delete
// the file while it is held, yet it can still be read and started as a
// program; the content is read back through the held handle, so a file (or a
// link) swapped in between the write and the hold is caught and written anew
// (a few times at most; then the call fails). POSIX has no such sharing rules:
// there the file is written and nothing is held.
//
// ReleaseHeldFile closes the hold on path, if any (a test's clean-up, or
// before writing the file anew: WriteAndHoldFile does that itself).
//
// Any thread; the holds are guarded by one lock. Failures name the path
// and carry the system's message.
#pragma once

#include <string>
#include <string_view>

#include "kyv/result.h"

namespace kyv::platform {

Status WriteAndHoldFile(const std::string& path, std::string_view bytes, unsigned mode);
void ReleaseHeldFile(const std::string& path);

}  // namespace kyv::platform
