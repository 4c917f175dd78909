// The pool client's transport over WinHTTP, so that TLS, the trusted certificates and
// the proxy are the system's (the Windows certificate store, the user's proxy
// settings; no TLS library of ours to keep patched).
//
// One asynchronous session per transport keeps its connections alive between
// requests. Each exchange is a WinHttpRequest (winhttp_request_win32.h): every
// step waits only for what is left of the exchange's deadline, or until
// Cancel() sets the transport's cancel event from any thread, and a step that
// does not complete in time is abandoned by closing the request. The body is
// counted as it arrives and asked for no further than one byte past the
// answer limit; the status line and headers are bounded by WinHTTP's header
// size limit. WinHTTP's error codes are mapped to the causes of
// pool_failure.h; a refused certificate says what the system said about it
// (the secure-failure flags) when it says anything.
#include "system_error_win32.h"

#include <winhttp.h>

#include <algorithm>
#include <cstdint>

#include "pool_transport.h"
#include "winhttp_request_win32.h"

namespace kyv::miner {
namespace {

using Outcome = TransportOutcome;

class Handle {
 public:
  Handle() = default;
  ~Handle() { reset(nullptr); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HINTERNET get() const { return h_; }
  void reset(HINTERNET h) {
    if (h_ != nullptr) ::WinHttpCloseHandle(h_);
    h_ = h;
  }

 private:
  HINTERNET h_ = nullptr;
};

// What the system says about a refused certificate: the flags of the
// secure-failure notification, or the specific code some WinHTTP versions
// return instead of ERROR_WINHTTP_SECURE_FAILURE.
std::string CertificateRefusal(DWORD flags, DWORD error) {
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID || error == ERROR_WINHTTP_SECURE_CERT_CN_INVALID)
    return "the pool's certificate does not name this host";
  const char* reason = nullptr;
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
  if (reason != nullptr) return std::string("the pool's certificate was refused: ") + reason;
  // The system gave no reason (wine's WinHTTP says only "channel error").
  return "the pool's certificate was refused or the TLS handshake failed";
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

// WinHTTP's own text for a code; its texts live in winhttp.dll, not in the
// system's message table.
std::string WinHttpErrorText(DWORD error) {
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

// The cause of a failed step; some WinHTTP versions (wine's) pass the
// socket's error on as it is.
TransportOutcome FailedWith(DWORD error, DWORD secureFlags) {
  if (error == ERROR_WINHTTP_TIMEOUT || error == WSAETIMEDOUT) return Outcome::Failed(NetCause::kTimedOut);
  if (IsSecureError(error)) return Outcome::Failed(NetCause::kTls, CertificateRefusal(secureFlags, error));
  switch (error) {
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case WSAECONNREFUSED:
      return Outcome::Failed(NetCause::kRefused);
    case ERROR_WINHTTP_CONNECTION_ERROR:
    case WSAECONNRESET:
    case WSAECONNABORTED:
      return Outcome::Failed(NetCause::kReset);
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
    case WSAHOST_NOT_FOUND:
      return Outcome::Failed(NetCause::kNameNotFound);
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH:
      return Outcome::Failed(NetCause::kUnreachable);
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return Outcome::Failed(NetCause::kClosed);
    default:
      return Outcome::Failed(NetCause::kOther, WinHttpErrorText(error));
  }
}

class WinHttpTransport final : public PoolTransport {
 public:
  WinHttpTransport() : cancel_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~WinHttpTransport() override {
    connection_.reset(nullptr);
    session_.reset(nullptr);
    if (cancel_ != nullptr) ::CloseHandle(cancel_);
  }
  WinHttpTransport(const WinHttpTransport&) = delete;
  WinHttpTransport& operator=(const WinHttpTransport&) = delete;

  Status Start(const PoolEndpoint& endpoint, const std::string& url);

  TransportOutcome Exchange(const PoolHttpRequest& request, const ExchangeDeadline& deadline,
                            const PoolLimits& limits, AnswerBuffer& body) override;
  void Cancel() override { ::SetEvent(cancel_); }
  void Resume() override { ::ResetEvent(cancel_); }

 private:
  Handle session_;
  Handle connection_;
  bool secure_ = false;
  // Set by Cancel() until Resume(): every wait of an exchange ends on it.
  HANDLE cancel_ = nullptr;
};

Status WinHttpTransport::Start(const PoolEndpoint& endpoint, const std::string& url) {
  const std::wstring wide = win32::Widen(endpoint.schemeHostPort);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  if (!::WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts) || parts.dwHostNameLength == 0)
    return Fail("cannot use pool URL " + url);
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);

  if (cancel_ == nullptr) return win32::Failure("cannot start WinHTTP", ::GetLastError());
  secure_ = parts.nScheme == INTERNET_SCHEME_HTTPS;
  const std::wstring agent = win32::Widen(PoolClient::UserAgent());
  // The user's proxy settings (Windows 8.1 on); older systems know only
  // WinHTTP's own setting.
  HINTERNET session = ::WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
  if (session == nullptr)
    session = ::WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                            WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
  if (session == nullptr) return win32::Failure("cannot start WinHTTP", ::GetLastError());
  session_.reset(session);
  DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
  ::WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols);
  connection_.reset(::WinHttpConnect(session, host.c_str(), parts.nPort, 0));
  if (connection_.get() == nullptr) return win32::Failure("cannot use pool URL " + url, ::GetLastError());
  return Ok();
}

TransportOutcome WinHttpTransport::Exchange(const PoolHttpRequest& request, const ExchangeDeadline& deadline,
                                            const PoolLimits& limits, AnswerBuffer& body) {
  if (::WaitForSingleObject(cancel_, 0) == WAIT_OBJECT_0) return Outcome::Cancelled();

  WinHttpRequest req(deadline, cancel_);
  if (const DWORD error =
          req.Open(connection_.get(), win32::Widen(request.method), win32::Widen(request.target), secure_))
    return Outcome::Failed(NetCause::kOther, WinHttpErrorText(error));
  DWORD headerLimit = static_cast<DWORD>(kPoolHeaderLimit);
  ::WinHttpSetOption(req.handle(), WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &headerLimit, sizeof headerLimit);
  // WinHTTP's own time-outs are the whole budget: they never end an exchange
  // before its deadline, and they bound how long an abandoned receive goes on.
  const int budget = static_cast<int>(std::max<int64_t>(1, deadline.Remaining().count()));
  ::WinHttpSetTimeouts(req.handle(), budget, budget, budget, budget);
  DWORD responseMs = static_cast<DWORD>(budget);
  ::WinHttpSetOption(req.handle(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseMs, sizeof responseMs);

  // The session sends the User-Agent.
  std::wstring headers;
  for (const auto& [name, value] : request.headers)
    if (name != "User-Agent") headers += win32::Widen(name + ": " + value + "\r\n");

  // The body is asked for no further than one byte past the limit.
  const size_t wanted = limits.answerLimit + (limits.answerLimit < SIZE_MAX ? 1 : 0);
  size_t received = 0;
  DWORD status = 0;
  Step step = req.Send(headers);
  if (step.ok()) step = req.ReceiveResponse();
  if (step.ok()) {
    DWORD size = sizeof status;
    if (!::WinHttpQueryHeaders(req.handle(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                               WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
      step = {StepEnd::kFailed, ::GetLastError()};
  }
  while (step.ok() && received < wanted) {
    DWORD available = 0;
    step = req.QueryDataAvailable(&available);
    if (!step.ok() || available == 0) break;
    std::string_view data;
    step = req.Read(static_cast<DWORD>(std::min<size_t>(available, wanted - received)), &data);
    if (!step.ok() || data.empty()) break;
    received += data.size();
    if (!body.Append(data.data(), data.size())) break;
  }
  const DWORD secureFlags = req.SecureFailureFlags();
  req.Close();

  switch (step.end) {
    case StepEnd::kDone:
      return Outcome::Answered(static_cast<int>(status));
    case StepEnd::kCancelled:
      return Outcome::Cancelled();
    case StepEnd::kTimedOut:
      return Outcome::Failed(NetCause::kTimedOut);
    case StepEnd::kFailed:
      break;
  }
  if (step.error == ERROR_WINHTTP_HEADER_SIZE_OVERFLOW) return Outcome::TooLarge();
  return FailedWith(step.error, secureFlags);
}

}  // namespace

Result<std::unique_ptr<PoolTransport>> OpenPoolTransport(const PoolEndpoint& endpoint, const std::string& url,
                                                         const PoolLimits&) {
  auto transport = std::make_unique<WinHttpTransport>();
  if (Status started = transport->Start(endpoint, url); !started.ok()) return started.error();
  return std::unique_ptr<PoolTransport>(std::move(transport));
}

}  // namespace kyv::miner
