// POSIX systems have no ANSI code page.
#include "kyv/testing/ansi_text.h"

namespace kyv::testing {

std::optional<std::string> AnsiBytes(std::string_view) { return std::nullopt; }

}  // namespace kyv::testing
