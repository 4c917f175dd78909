// The process's standard output, shared by every thread, and the text a
// program writes for the person who runs it.
//
// WriteStandardOutput writes all of text under one process-wide lock, so the
// texts of calls from several threads never interleave within a call. It
// bypasses the C and C++ stream buffers. Failures (closed output, a reader that
// has gone away) are ignored and never end the process.
//
// WriteText writes text to a C stream (stdout, stderr or a file a test
// opened), after what the stream holds already; the caller serialises calls
// on one stream, as for fputs.
//
// Texts are UTF-8. They reach a pipe or a file as those bytes (through a C
// stream in its mode, so "\n" becomes "\r\n" in a Windows text stream). On
// Windows a console takes its bytes in its own code page (936 in China),
// which would garble every non-ASCII letter: there both write the text as
// UTF-16 through WriteConsoleW instead.
#pragma once

#include <cstdio>
#include <string_view>

namespace kyv::platform {

void WriteStandardOutput(std::string_view text);

void WriteText(std::FILE* stream, std::string_view text);

}  // namespace kyv::platform
