// POSIX systems have no legacy code page of their own: settings bytes stay
// as they are.
#include "kyv/settings/legacy_code_page.h"

namespace kyv::settings {

std::optional<std::string> LegacyCodePageToUtf8(std::string_view) { return std::nullopt; }

}  // namespace kyv::settings
