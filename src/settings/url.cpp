#include "kyv/settings/url.h"

#include <cctype>

namespace kyv::settings {
namespace {

constexpr std::string_view kSchemeEnd = "://";

// The positions of a URL's parts; `text` is split without any check.
struct Split {
  std::size_t authorityBegin = 0;  // after "://", or 0 without a scheme
  std::size_t authorityEnd = 0;    // the first '/', '?' or '#' after it, or the end
  std::size_t hostBegin = 0;       // after the last '@' of the authority
  std::size_t passwordBegin = std::string_view::npos;  // after the ':' of the user part
  std::size_t portColon = std::string_view::npos;      // the ':' before the port
};

Split SplitUrl(std::string_view text) {
  Split s;
  const std::size_t scheme = text.find(kSchemeEnd);
  s.authorityBegin = scheme == std::string_view::npos ? 0 : scheme + kSchemeEnd.size();
  s.authorityEnd = text.find_first_of("/?#", s.authorityBegin);
  if (s.authorityEnd == std::string_view::npos) s.authorityEnd = text.size();
  const std::string_view authority = text.substr(s.authorityBegin, s.authorityEnd - s.authorityBegin);
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    s.hostBegin = s.authorityBegin + at + 1;
    const std::size_t colon = authority.substr(0, at).find(':');
    if (colon != std::string_view::npos) s.passwordBegin = s.authorityBegin + colon + 1;
  } else {
    s.hostBegin = s.authorityBegin;
  }
  // The port's colon is the last one after an IPv6 address's closing bracket.
  const std::string_view hostPort = text.substr(s.hostBegin, s.authorityEnd - s.hostBegin);
  const std::size_t bracket = hostPort.rfind(']');
  const std::size_t colon = hostPort.rfind(':');
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket))
    s.portColon = s.hostBegin + colon;
  return s;
}

std::optional<std::string> CheckPort(std::string_view port, std::uint16_t& number) {
  number = 0;
  if (port.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return "port \"" + std::string(port) + "\" is not a number";
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 65535) break;  // stays far from overflowing whatever the length
  }
  if (value < 1 || value > 65535) return "port " + std::string(port) + " is outside 1 to 65535";
  number = static_cast<std::uint16_t>(value);
  return std::nullopt;
}

std::string_view PortText(std::string_view text, const Split& s) {
  if (s.portColon == std::string_view::npos) return {};
  return text.substr(s.portColon + 1, s.authorityEnd - s.portColon - 1);
}

}  // namespace

std::string ShownUrl(std::string_view text) {
  const Split s = SplitUrl(text);
  if (s.passwordBegin == std::string_view::npos) return std::string(text);
  const std::size_t at = s.hostBegin - 1;
  return std::string(text.substr(0, s.passwordBegin)) + std::string(kHiddenPassword) + std::string(text.substr(at));
}

std::string UnshownPassword(std::string_view edited, std::string_view original) {
  const Split e = SplitUrl(edited);
  const Split o = SplitUrl(original);
  if (e.passwordBegin == std::string_view::npos || o.passwordBegin == std::string_view::npos) return std::string(edited);
  if (edited.substr(e.passwordBegin, e.hostBegin - 1 - e.passwordBegin) != kHiddenPassword) return std::string(edited);
  const std::string_view password = original.substr(o.passwordBegin, o.hostBegin - 1 - o.passwordBegin);
  return std::string(edited.substr(0, e.passwordBegin)) + std::string(password) +
         std::string(edited.substr(e.hostBegin - 1));
}

std::optional<std::string> BadPort(std::string_view text) {
  const std::string_view port = PortText(text, SplitUrl(text));
  std::uint16_t number = 0;
  if (!CheckPort(port, number)) return std::nullopt;
  return std::string(port);
}

Result<Url> ParseUrl(std::string_view text) {
  const auto failure = [&](const std::string& what) { return Fail("pool URL " + ShownUrl(text) + ": " + what); };
  const std::size_t schemeEnd = text.find(kSchemeEnd);
  if (schemeEnd == std::string_view::npos) return failure("must start with http:// or https://");
  Url url;
  for (char c : text.substr(0, schemeEnd)) url.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (url.scheme != "http" && url.scheme != "https") return failure("only http:// and https:// are supported");
  const Split s = SplitUrl(text);
  if (s.hostBegin > s.authorityBegin) {
    const std::size_t userEnd = s.passwordBegin == std::string_view::npos ? s.hostBegin - 1 : s.passwordBegin - 1;
    url.user = std::string(text.substr(s.authorityBegin, userEnd - s.authorityBegin));
    if (s.passwordBegin != std::string_view::npos)
      url.password = std::string(text.substr(s.passwordBegin, s.hostBegin - 1 - s.passwordBegin));
  }
  const std::size_t hostEnd = s.portColon == std::string_view::npos ? s.authorityEnd : s.portColon;
  url.host = std::string(text.substr(s.hostBegin, hostEnd - s.hostBegin));
  if (url.host.empty()) return failure("no host");
  if (auto problem = CheckPort(PortText(text, s), url.port)) return failure(*problem);
  url.rest = std::string(text.substr(s.authorityEnd));
  return url;
}

}  // namespace kyv::settings
