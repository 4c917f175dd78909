/*
 * Fetches the pool's status page over plain HTTP and turns its submissions array into
 * PoolSubmission values. PoolSubmissions takes the body from Get, parses it and reads the numeric
 * fields of each entry through Number. A failed request, a status other than 200, an oversized
 * body or JSON of the wrong shape gives std::nullopt, whereas a missing or mistyped field inside
 * an entry keeps its zero, false or empty default. Each call opens and closes its own session, so
 * polls share nothing.
 */
#include "pool_status_win32.h"

#include <windows.h>
#include <winhttp.h>

#include <nlohmann/json.hpp>

#include "ui_probe_win32.h"

namespace kyv::e2e {

namespace {

constexpr size_t kMaxAnswer = 8u << 20;
constexpr int kLimitMs = 5000;

// Closes its WinHTTP handle at scope exit. Get declares session, connection and request in that
// order, so each return path closes them in reverse. A copy would close the same handle twice.
struct Handle {
  HINTERNET h = nullptr;
  ~Handle() {
    if (h != nullptr) ::WinHttpCloseHandle(h);
  }
};

std::optional<std::string> Get(const std::string& url, const wchar_t* path) {
  const std::wstring wide = Wide(url);
  wchar_t host[256] = {};
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // Giving a buffer makes WinHttpCrackUrl copy the host out with a terminating null, which
  // WinHttpConnect needs; a pointer into the URL would run on into the port.
  parts.lpszHostName = host;
  parts.dwHostNameLength = static_cast<DWORD>(std::size(host));
  if (!::WinHttpCrackUrl(wide.c_str(), 0, 0, &parts) || parts.nScheme != INTERNET_SCHEME_HTTP) return std::nullopt;
  Handle session{::WinHttpOpen(L"kyv-e2e-driver", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0)};
  if (session.h == nullptr) return std::nullopt;
  ::WinHttpSetTimeouts(session.h, kLimitMs, kLimitMs, kLimitMs, kLimitMs);
  Handle connection{::WinHttpConnect(session.h, host, parts.nPort, 0)};
  if (connection.h == nullptr) return std::nullopt;
  Handle request{::WinHttpOpenRequest(connection.h, L"GET", path, nullptr, WINHTTP_NO_REFERER,
                                      WINHTTP_DEFAULT_ACCEPT_TYPES, 0)};
  if (request.h == nullptr ||
      !::WinHttpSendRequest(request.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !::WinHttpReceiveResponse(request.h, nullptr)) {
    return std::nullopt;
  }
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!::WinHttpQueryHeaders(request.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) ||
      status != 200) {
    return std::nullopt;
  }
  std::string body;
  for (;;) {
    char buffer[16384];
    DWORD got = 0;
    if (!::WinHttpReadData(request.h, buffer, sizeof buffer, &got)) return std::nullopt;
    // A successful read of zero bytes marks the end of the body.
    if (got == 0) break;
    body.append(buffer, got);
    if (body.size() > kMaxAnswer) return std::nullopt;
  }
  return body;
}

uint64_t Number(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  // The parser stores only non-negative integers as unsigned, so -7, 7.5 or "7" all give 0.
  return it != object.end() && it->is_number_unsigned() ? it->get<uint64_t>() : 0;
}

}  // namespace

std::optional<std::vector<PoolSubmission>> PoolSubmissions(const std::string& url) {
  const auto body = Get(url, L"/status");
  if (!body) return std::nullopt;
  // The false argument turns parse exceptions off; bad JSON comes back as a discarded value,
  // tested next.
  const nlohmann::json status = nlohmann::json::parse(*body, nullptr, false);
  if (status.is_discarded() || !status.contains("submissions") || !status["submissions"].is_array()) {
    return std::nullopt;
  }
  std::vector<PoolSubmission> submissions;
  for (const auto& each : status["submissions"]) {
    if (!each.is_object()) return std::nullopt;
    PoolSubmission s;
    s.height = Number(each, "height");
    s.account = Number(each, "accountId");
    s.nonce = Number(each, "nonce");
    const auto accepted = each.find("accepted");
    s.accepted = accepted != each.end() && accepted->is_boolean() && accepted->get<bool>();
    const auto reason = each.find("reason");
    if (reason != each.end() && reason->is_string()) s.reason = reason->get<std::string>();
    submissions.push_back(std::move(s));
  }
  return submissions;
}

}  // namespace kyv::e2e
