// Whole-file reads and writes, existence tests and folder creation.
//
// Stateless free functions; any thread. Failures name the path and carry the
// system's message (and the errno / GetLastError code in its domain). Paths
// are UTF-8; on Windows they are handed to the W calls in UTF-16, either
// separator works, and the mode arguments have no effect (files are ordinary,
// writable files).
//
// On Windows <windows.h> defines CreateDirectory as a macro: a file that
// includes both must #undef it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kyv/result.h"

namespace kyv::platform {

Result<std::string> ReadWholeFile(const std::string& path);

// Reads path (a link is followed) only when it is a regular file of at most
// maxBytes bytes: for files that others may hand in, such as settings. A
// folder, FIFO, device or socket fails with "<path>: not a regular file"
// without waiting for a writer or reading a byte; a larger file fails with
// "<path>: larger than <maxBytes> bytes", also when it grows while read.
Result<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes);

// Writes bytes to a temporary file in path's folder (a name no other writer
// uses), flushes it to the disk and renames it over path, so that path holds
// either the old or the new content, never a mix; on POSIX the folder is
// flushed too, so that the rename itself survives a crash. A new file gets
// mode 0666 less the umask; a replaced regular file keeps its mode, but its
// owner may always read and write it (on Windows: a read-only file loses that
// attribute); what replaces a FIFO or a device gets a new file's mode. On any
// failure the temporary file is removed and the old file is left untouched.
Status ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// The same replacement, with the new file given exactly mode before the
// rename (on Windows: an ordinary file). Whatever path was, a link included,
// is replaced and never written through: for files written into a folder
// that others may write, such as the tools the application starts.
Status ReplaceFileWithMode(const std::string& path, std::string_view bytes, unsigned mode);

// Creates path or truncates it, then writes bytes; a link is followed. A new file gets mode less
// the umask. When mode grants execute permission (0755 for a written program),
// an existing file is also set to mode, so that the program can always be run.
// A failure part way leaves a partly written file.
Status WriteWholeFile(const std::string& path, std::string_view bytes, unsigned mode);

// True when err says the volume (or the user's quota) is full.
bool IsDiskFull(const Error& err);

// True when a status query on path succeeds; false on any failure.
bool PathExists(const std::string& path);

// Creates one folder level with mode (less the umask). Fails when it exists.
Status CreateDirectory(const std::string& path, unsigned mode);

}  // namespace kyv::platform
