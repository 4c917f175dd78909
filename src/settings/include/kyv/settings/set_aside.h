// Keeping a settings file that could not be loaded, before defaults replace it.
//
// SetAside renames the file at `path` to "<path>.bad" or, when that name is
// taken, to the first free one of "<path>.bad.1" to "<path>.bad.9999"; a name
// that is taken is never replaced, so older kept files stay. The file is
// moved whole, whatever it holds and however large it is, without a byte of
// it being read; a link is moved as the link.
//
// Result: the new path. Failure: the system's reason, naming the file, or
// "no free name" once all the names are taken; the file is then untouched.
// Any thread; two callers on the same path each move a different file or fail.
#pragma once

#include <string>

#include "kyv/result.h"

namespace kyv::settings {

Result<std::string> SetAside(const std::string& path);

}  // namespace kyv::settings
