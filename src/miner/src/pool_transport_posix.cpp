// The pool client's transport over cpp-httplib and OpenSSL.
//
// httplib times each read on its own, so a pool that sends one byte a second
// would never time out; a SocketWatch ends the whole exchange at its
// deadline instead, and httplib's own time-outs are only a backstop beyond
// it. The body goes through a content receiver into the caller's buffer,
// which stops at the answer limit; the watch also ends an answer that takes
// more than WireLimit bytes on the wire (httplib keeps every header line it
// is sent). httplib reports failures as its own codes; the cause (refused,
// reset, name not found) is taken from what the socket calls left in errno
// and from whether a socket was made at all.
#include <errno.h>
#include <httplib.h>

#include "pool_transport.h"
#include "socket_watch.h"

namespace kyv::miner {
namespace {

using Outcome = TransportOutcome;

// Beyond the exchange's deadline, so that the watch ends a slow exchange
// first and httplib's own time-outs only bound what the watch cannot see.
time_t BackstopSeconds(const PoolLimits& limits) {
  return static_cast<time_t>(limits.exchangeTime.count() / 1000 + 5);
}

class HttplibTransport final : public PoolTransport {
 public:
  explicit HttplibTransport(const std::string& schemeHostPort) : http_(schemeHostPort) {}

  // False when httplib cannot use the address.
  bool Start(const PoolLimits& limits) {
    if (!http_.is_valid()) return false;
    http_.set_connection_timeout(BackstopSeconds(limits), 0);
    http_.set_read_timeout(BackstopSeconds(limits), 0);
    http_.set_write_timeout(BackstopSeconds(limits), 0);
    http_.set_keep_alive(true);
    http_.set_socket_options([this](socket_t sock) { watch_.Adopt(sock); });
    return true;
  }

  TransportOutcome Exchange(const PoolHttpRequest& request, const ExchangeDeadline& deadline,
                            const PoolLimits& limits, AnswerBuffer& body) override;
  void Cancel() override { watch_.Cancel(); }
  void Resume() override { watch_.Resume(); }

 private:
  std::string CertificateRefusal();

  httplib::Client http_;
  SocketWatch watch_;
};

// A refused certificate says why OpenSSL refused it ("self-signed
// certificate", "certificate has expired", ...).
std::string HttplibTransport::CertificateRefusal() {
  const long verify = http_.get_openssl_verify_result();
  if (verify == X509_V_OK) return "the pool's certificate does not name this host";
  return std::string("the pool's certificate was refused: ") + X509_verify_cert_error_string(verify);
}

TransportOutcome HttplibTransport::Exchange(const PoolHttpRequest& request, const ExchangeDeadline& deadline,
                                            const PoolLimits& limits, AnswerBuffer& body) {
  if (!watch_.Arm(deadline.end(), WireLimit(limits))) return Outcome::Cancelled();

  httplib::Request req;
  req.method = request.method;
  req.path = request.target;
  for (const auto& [name, value] : request.headers) req.headers.emplace(name, value);
  req.content_receiver = [&body](const char* data, size_t size, uint64_t, uint64_t) {
    return body.Append(data, size);
  };

  errno = 0;
  auto res = http_.send(req);
  const int savedErrno = errno;
  int adopted = 0;
  const SocketWatch::Ended ended = watch_.Disarm(&adopted);

  if (ended == SocketWatch::Ended::kCancelled) return Outcome::Cancelled();
  if (ended == SocketWatch::Ended::kDeadline) return Outcome::Failed(NetCause::kTimedOut);
  if (ended == SocketWatch::Ended::kTooLarge) return Outcome::TooLarge();
  if (res) return Outcome::Answered(res->status);

  const std::error_code osError(savedErrno, std::generic_category());
  switch (res.error()) {
    case httplib::Error::Connection:
      if (adopted == 0) return Outcome::Failed(NetCause::kNameNotFound);
      // A connect that fails at once leaves its errno; one that fails while
      // httplib waits for it (the usual refusal) leaves EINPROGRESS.
      if (const NetCause cause = CauseOfError(osError); cause != NetCause::kOther) return Outcome::Failed(cause);
      return Outcome::Failed(NetCause::kRefused);
    case httplib::Error::ConnectionTimeout:
      return Outcome::Failed(NetCause::kTimedOut);
    case httplib::Error::Read:
    case httplib::Error::Write:
      // After a reset, httplib's shutdown of the dead socket leaves ENOTCONN.
      if (savedErrno == ENOTCONN || CauseOfError(osError) == NetCause::kReset) return Outcome::Failed(NetCause::kReset);
      return Outcome::Failed(NetCause::kClosed);
    case httplib::Error::SSLConnection:
      return Outcome::Failed(NetCause::kTls, "TLS handshake failed");
    case httplib::Error::SSLServerVerification:
      return Outcome::Failed(NetCause::kTls, CertificateRefusal());
    default:
      return Outcome::Failed(NetCause::kOther, httplib::to_string(res.error()));
  }
}

}  // namespace

Result<std::unique_ptr<PoolTransport>> OpenPoolTransport(const PoolEndpoint& endpoint, const std::string& url,
                                                         const PoolLimits& limits) {
  auto transport = std::make_unique<HttplibTransport>(endpoint.schemeHostPort);
  if (!transport->Start(limits)) return Fail("cannot use pool URL " + url);
  return std::unique_ptr<PoolTransport>(std::move(transport));
}

}  // namespace kyv::miner
