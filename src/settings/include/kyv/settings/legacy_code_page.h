// Text in the system's legacy ("ANSI") code page, turned into UTF-8.
//
// On Windows: the code page that GetACP names, or, when the program runs with
// UTF-8 as its active code page (a manifest's activeCodePage), the system
// locale's default ANSI code page, which is what Notepad and older programs
// wrote with. Elsewhere there is no such code page.
//
// Pure function; any thread. No value when there is no legacy code page or
// it is UTF-8 itself; bytes that the code page does not define become U+FFFD.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kyv::settings {

std::optional<std::string> LegacyCodePageToUtf8(std::string_view bytes);

}  // namespace kyv::settings
