// Text in the system's ANSI code page, as Notepad before Windows 10 1903
// saved it, for tests of files written that way.
//
// AnsiBytes gives the bytes of a UTF-8 text in the system locale's default
// ANSI code page (GBK under code page 936, Windows-1252 under 1252), or none
// when a character of it has no such byte sequence, the code page is UTF-8,
// or the system has no ANSI code page (POSIX). AnsiFolderName is a folder
// name (with a blank and characters outside ASCII) that the code page can
// write: Chinese when it can, else Latin letters with accents; none when
// neither.
//
// Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kyv::testing {

std::optional<std::string> AnsiBytes(std::string_view utf8);
std::optional<std::string> AnsiFolderName();

}  // namespace kyv::testing
