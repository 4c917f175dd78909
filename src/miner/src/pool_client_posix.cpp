// The pool client over cpp-httplib and OpenSSL.
//
// httplib times each read on its own, so a pool that sends one byte a second
// would never time out; a SocketWatch ends the whole exchange at its
// deadline instead, and httplib's own time-outs are only a backstop beyond
// it. The body goes through a content receiver that stops at the answer
// limit; the watch also ends an answer that takes more than WireLimit bytes
// on the wire (httplib keeps every header line it is sent). httplib reports
// failures as its own codes; the cause (refused, reset, name not found) is
// taken from what the socket calls left in errno and from whether a socket
// was made at all.
#include <errno.h>
#include <httplib.h>

#include "kyv/miner/pool_client.h"
#include "kyv/miner/pool_limits.h"
#include "kyv/miner/pool_request.h"
#include "socket_watch.h"

namespace kyv::miner {

struct PoolClient::Impl {
  explicit Impl(const std::string& schemeHostPort) : http(schemeHostPort) {}

  Result<PoolAnswer> Exchange(const PoolHttpRequest& request, const std::string& url, const PoolLimits& limits);
  std::string CertificateRefusal();

  httplib::Client http;
  SocketWatch watch;
};

namespace {

// Beyond the exchange's deadline, so that the watch ends a slow exchange
// first and httplib's own time-outs only bound what the watch cannot see.
time_t BackstopSeconds(const PoolLimits& limits) {
  return static_cast<time_t>(limits.exchangeTime.count() / 1000 + 5);
}

}  // namespace

// A refused certificate says why OpenSSL refused it ("self-signed
// certificate", "certificate has expired", ...).
std::string PoolClient::Impl::CertificateRefusal() {
  const long verify = http.get_openssl_verify_result();
  if (verify == X509_V_OK) return "the pool's certificate does not name this host";
  return std::string("the pool's certificate was refused: ") + X509_verify_cert_error_string(verify);
}

Result<PoolAnswer> PoolClient::Impl::Exchange(const PoolHttpRequest& request, const std::string& url,
                                              const PoolLimits& limits) {
  const ExchangeDeadline deadline(limits.exchangeTime);
  if (!watch.Arm(deadline.end(), WireLimit(limits))) return Fail("request cancelled", kPoolCancelled);

  AnswerBuffer body(limits.answerLimit);
  httplib::Request req;
  req.method = request.method;
  req.path = request.target;
  for (const auto& [name, value] : request.headers) req.headers.emplace(name, value);
  if (request.method == "POST") req.headers.emplace("Content-Type", "text/plain");
  req.content_receiver = [&body](const char* data, size_t size, uint64_t, uint64_t) {
    return body.Append(data, size);
  };

  errno = 0;
  auto res = http.send(req);
  const int savedErrno = errno;
  int adopted = 0;
  const SocketWatch::Ended ended = watch.Disarm(&adopted);

  const auto unreachable = [&](NetCause cause, std::string_view detail = {}) {
    return Fail(UnreachableMessage(request.kind, url, cause, detail), kPoolUnreachable);
  };
  if (ended == SocketWatch::Ended::kCancelled) return Fail("request cancelled", kPoolCancelled);
  if (ended == SocketWatch::Ended::kDeadline)
    return unreachable(NetCause::kTimedOut, TimedOutText(limits.exchangeTime));
  if (ended == SocketWatch::Ended::kTooLarge || body.tooLarge())
    return Fail(TooLargeMessage(request.kind, url), kPoolBadAnswer);
  if (res) return PoolAnswer{res->status, body.text()};

  const std::error_code osError(savedErrno, std::generic_category());
  switch (res.error()) {
    case httplib::Error::Connection:
      if (adopted == 0) return unreachable(NetCause::kNameNotFound);
      // A connect that fails at once leaves its errno; one that fails while
      // httplib waits for it (the usual refusal) leaves EINPROGRESS.
      if (const NetCause cause = CauseOfError(osError); cause != NetCause::kOther) return unreachable(cause);
      return unreachable(NetCause::kRefused);
    case httplib::Error::ConnectionTimeout:
      return unreachable(NetCause::kTimedOut, TimedOutText(limits.exchangeTime));
    case httplib::Error::Read:
    case httplib::Error::Write:
      // After a reset, httplib's shutdown of the dead socket leaves ENOTCONN.
      if (savedErrno == ENOTCONN || CauseOfError(osError) == NetCause::kReset)
        return unreachable(NetCause::kReset);
      return unreachable(NetCause::kClosed);
    case httplib::Error::SSLConnection:
      return unreachable(NetCause::kTls, "TLS handshake failed");
    case httplib::Error::SSLServerVerification:
      return unreachable(NetCause::kTls, CertificateRefusal());
    default:
      return unreachable(NetCause::kOther, httplib::to_string(res.error()));
  }
}

PoolClient::PoolClient(PoolEndpoint endpoint, ClientIdentity identity, PoolLimits limits)
    : endpoint_(std::move(endpoint)), identity_(std::move(identity)), limits_(limits) {}

PoolClient::~PoolClient() = default;

Result<std::unique_ptr<PoolClient>> PoolClient::Create(const std::string& url, ClientIdentity identity,
                                                       PoolLimits limits) {
  auto endpoint = ParsePoolUrl(url);
  if (!endpoint) return endpoint.error();
  std::unique_ptr<PoolClient> client(new PoolClient(*endpoint, std::move(identity), limits));
  client->impl_ = std::make_unique<Impl>(endpoint->schemeHostPort);
  Impl& impl = *client->impl_;
  if (!impl.http.is_valid()) return Fail("cannot use pool URL " + EndpointUrl(*endpoint));
  impl.http.set_connection_timeout(BackstopSeconds(limits), 0);
  impl.http.set_read_timeout(BackstopSeconds(limits), 0);
  impl.http.set_write_timeout(BackstopSeconds(limits), 0);
  impl.http.set_keep_alive(true);
  impl.http.set_socket_options([&impl](socket_t sock) { impl.watch.Adopt(sock); });
  return client;
}

Result<MiningInfo> PoolClient::GetMiningInfo() {
  return MiningInfoFromAnswer(
      impl_->Exchange(MiningInfoRequest(endpoint_, identity_, capacityGib_.load()), EndpointUrl(endpoint_),
                         limits_));
}

Result<SubmitReply> PoolClient::SubmitNonce(uint64_t account, uint64_t nonce, uint64_t height, uint64_t deadline,
                                            const std::string& plotFile) {
  return SubmitReplyFromAnswer(
      impl_->Exchange(SubmitNonceRequest(endpoint_, identity_, capacityGib_.load(), account, nonce, height,
                                         deadline, plotFile),
                      EndpointUrl(endpoint_), limits_));
}

void PoolClient::Cancel() { impl_->watch.Cancel(); }
void PoolClient::Resume() { impl_->watch.Resume(); }

}  // namespace kyv::miner
