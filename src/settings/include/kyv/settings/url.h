// The mining URL of the settings: its parts, its port, and the form in which
// it is shown.
//
// A URL reads scheme://[user[:password]@]host[:port][/path][?query][#...].
// ParseUrl takes http and https only (either in any letter case), needs a
// host, and a port, when one is written, of digits only from 1 to 65535; an
// empty port (host:) is no port. Its failures read "pool URL <shown URL>: ..."
// and never hold the password.
//
// ShownUrl is the text to show or log: the URL with the password of its user
// part replaced by "***", the rest as written; it works on any text, also one
// that is no URL at all. UnshownPassword undoes it for a URL the user edited
// in its shown form: a "***" password stands for the password of the URL it
// was shown from, when that one had a password.
//
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kyv/result.h"

namespace kyv::settings {

inline constexpr std::string_view kHiddenPassword = "***";

struct Url {
  std::string scheme;  // "http" or "https", in lower case
  std::string user;    // empty when the URL has no user part
  std::optional<std::string> password;
  std::string host;    // as written; an IPv6 address keeps its brackets
  std::uint16_t port = 0;  // 0 when the URL names none
  std::string rest;    // from the first '/', '?' or '#' after the host on; may be empty
};

Result<Url> ParseUrl(std::string_view text);

// The URL's port as written when it is not a number from 1 to 65535 (the
// port ParseUrl refuses), none when it is fine or absent. The application
// refuses to save a URL with such a port.
std::optional<std::string> BadPort(std::string_view text);

std::string ShownUrl(std::string_view text);

std::string UnshownPassword(std::string_view edited, std::string_view original);

}  // namespace kyv::settings
