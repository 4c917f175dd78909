// The pool client's HTTP exchange on Windows: WinHTTP, so TLS, the trusted
// certificates and the proxy are the system's (no TLS library of ours).
#include "system_error_win32.h"

#include <winhttp.h>

#include <chrono>

#include "kyv/miner/pool_client.h"
#include "pool_request.h"

namespace kyv::miner {
namespace {

constexpr size_t kAnswerLimit = size_t{1} << 20;  // far above any real answer

// What the system says about a refused certificate, as the flags of the
// secure-failure notification or as the specific error code some WinHTTP
// versions return instead of ERROR_WINHTTP_SECURE_FAILURE.
std::string CertificateReason(DWORD flags, DWORD error) {
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID || error == ERROR_WINHTTP_SECURE_CERT_CN_INVALID)
    return "the pool's certificate does not name this host";
  std::string reason;
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA || error == ERROR_WINHTTP_SECURE_INVALID_CA)
    reason = "its authority is not trusted";
  else if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID || error == ERROR_WINHTTP_SECURE_CERT_DATE_INVALID)
    reason = "it has expired or is not yet valid";
  else if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED || error == ERROR_WINHTTP_SECURE_CERT_REVOKED)
    reason = "it has been revoked";
  else if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED || error == ERROR_WINHTTP_SECURE_CERT_REV_FAILED)
    reason = "its revocation could not be checked";
  else if (flags & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT || error == ERROR_WINHTTP_SECURE_INVALID_CERT)
    reason = "it is not a valid certificate";
  else if (flags & WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR || error == ERROR_WINHTTP_SECURE_CHANNEL_ERROR)
    return "the pool's certificate was refused or the TLS handshake failed";
  else
    reason = win32::ErrorText(error);
  return "the pool's certificate was refused: " + reason;
}

bool IsSecureError(DWORD error) {
  switch (error) {
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
      return true;
    default:
      return false;
  }
}

// The cause of a failed exchange in the words the POSIX client uses.
std::string Cause(DWORD error, DWORD secure_flags) {
  if (IsSecureError(error)) return CertificateReason(secure_flags, error);
  switch (error) {
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return "connection refused";
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return "connection reset";
    case ERROR_WINHTTP_TIMEOUT:
      return "timed out";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return "name not found";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return "not an HTTP answer";
    default:
      break;
  }
  // WinHTTP's texts live in winhttp.dll, not in the system's message table.
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
      ::GetModuleHandleW(L"winhttp.dll"), error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer != nullptr ? buffer : L"", length);
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.'))
    text.pop_back();
  return text.empty() ? win32::ErrorText(error) : win32::Narrow(text);
}

class Handle {
 public:
  explicit Handle(HINTERNET h = nullptr) : h_(h) {}
  ~Handle() {
    if (h_ != nullptr) ::WinHttpCloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HINTERNET get() const { return h_; }
  void reset(HINTERNET h) {
    if (h_ != nullptr) ::WinHttpCloseHandle(h_);
    h_ = h;
  }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HINTERNET h_;
};

// Collects the flags of the secure-failure notification; WinHTTP calls it on
// the thread of the blocking call.
void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, void* info, DWORD length) {
  if (status != WINHTTP_CALLBACK_STATUS_SECURE_FAILURE || context == 0 || info == nullptr || length < sizeof(DWORD))
    return;
  *reinterpret_cast<DWORD*>(context) = *static_cast<const DWORD*>(info);
}

// The milliseconds left until the deadline, at least 1 (0 would mean no
// time-out to WinHTTP).
int Remaining(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<int64_t>(1, left.count()));
}

}  // namespace

struct PoolClient::Impl {
  Handle session;
  Handle connection;
  bool secure = false;
};

PoolClient::PoolClient(PoolEndpoint endpoint, ClientIdentity identity)
    : endpoint_(std::move(endpoint)), identity_(std::move(identity)) {}

PoolClient::~PoolClient() = default;

Result<std::unique_ptr<PoolClient>> PoolClient::Create(const std::string& url, ClientIdentity identity) {
  auto endpoint = ParsePoolUrl(url);
  if (!endpoint) return endpoint.error();

  const std::wstring wide = win32::Widen(endpoint->scheme_host_port);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  if (!::WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts) || parts.dwHostNameLength == 0)
    return Fail("cannot use pool URL " + url);
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);

  std::unique_ptr<PoolClient> client(new PoolClient(*endpoint, std::move(identity)));
  auto impl = std::make_unique<Impl>();
  impl->secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  const std::wstring agent = win32::Widen(UserAgent());
  // The system's proxy settings (Windows 8.1 on); older systems know only
  // WinHTTP's own setting.
  HINTERNET session = ::WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, 0);
  if (session == nullptr)
    session = ::WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                            WINHTTP_NO_PROXY_BYPASS, 0);
  if (session == nullptr) return win32::Failure("cannot start WinHTTP", ::GetLastError());
  impl->session.reset(session);
  ::WinHttpSetTimeouts(session, kPoolConnectTimeoutSeconds * 1000, kPoolConnectTimeoutSeconds * 1000,
                       kPoolReadTimeoutSeconds * 1000, kPoolReadTimeoutSeconds * 1000);
  DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
  ::WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols);
  impl->connection.reset(::WinHttpConnect(session, host.c_str(), parts.nPort, 0));
  if (!impl->connection) return win32::Failure("cannot use pool URL " + url, ::GetLastError());
  client->impl_ = std::move(impl);
  return client;
}

// One request on the session's kept-alive connections. The whole exchange
// (connect, TLS, send, headers, body) ends at a deadline: each blocking call
// gets only the time that is left of it.
Result<PoolAnswer> PoolClient::Send(const PoolRequest& request) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::seconds(kPoolConnectTimeoutSeconds + kPoolReadTimeoutSeconds);
  const std::wstring path = win32::Widen(request.path);
  Handle req(::WinHttpOpenRequest(impl_->connection.get(), request.post ? L"POST" : L"GET", path.c_str(), nullptr,
                                  WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                  impl_->secure ? WINHTTP_FLAG_SECURE : 0));
  if (!req) return Fail(Cause(::GetLastError(), 0));

  DWORD secure_flags = 0;
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&secure_flags);
  ::WinHttpSetOption(req.get(), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
  ::WinHttpSetStatusCallback(req.get(), OnStatus, WINHTTP_CALLBACK_FLAG_SECURE_FAILURE, 0);

  std::wstring headers;
  for (const auto& [name, value] : request.headers)
    if (name != "User-Agent") headers += win32::Widen(name + ": " + value + "\r\n");
  if (request.post) headers += L"Content-Type: text/plain\r\n";

  auto bound = [&] {
    const int ms = Remaining(deadline);
    ::WinHttpSetTimeouts(req.get(), ms, ms, ms, ms);
  };
  auto failed = [&]() -> Error {
    const DWORD error = ::GetLastError();
    if (std::chrono::steady_clock::now() >= deadline) return Fail("timed out");
    return Fail(Cause(error, secure_flags));
  };

  bound();
  if (!::WinHttpSendRequest(req.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            static_cast<DWORD>(headers.size()), WINHTTP_NO_REQUEST_DATA, 0, 0, 0))
    return failed();
  bound();
  if (!::WinHttpReceiveResponse(req.get(), nullptr)) return failed();

  DWORD status = 0;
  DWORD size = sizeof status;
  if (!::WinHttpQueryHeaders(req.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
    return failed();

  PoolAnswer answer;
  answer.status = static_cast<int>(status);
  char buffer[16384];
  for (;;) {
    bound();
    DWORD got = 0;
    if (!::WinHttpReadData(req.get(), buffer, sizeof buffer, &got)) return failed();
    if (got == 0) break;
    if (answer.body.size() + got > kAnswerLimit) return Fail("the pool's answer is too large");
    answer.body.append(buffer, got);
  }
  return answer;
}

}  // namespace kyv::miner
