// The portable pool client over the system's transport (pool_transport.h):
// the requests, the deadline and the answer limit of each exchange, and what
// its outcome means, named the same on every system.
#include "kyv/miner/pool_client.h"

#include "kyv/miner/pool_failure.h"
#include "kyv/miner/pool_limits.h"
#include "kyv/miner/pool_request.h"
#include "pool_transport.h"

namespace kyv::miner {

PoolClient::PoolClient(PoolEndpoint endpoint, ClientIdentity identity, PoolLimits limits)
    : endpoint_(std::move(endpoint)), identity_(std::move(identity)), limits_(limits) {}

PoolClient::~PoolClient() = default;

Result<std::unique_ptr<PoolClient>> PoolClient::Create(const std::string& url, ClientIdentity identity,
                                                       PoolLimits limits) {
  auto endpoint = ParsePoolUrl(url);
  if (!endpoint) return endpoint.error();
  // Errors name the endpoint, never the URL as given (it may hold a password).
  auto transport = OpenPoolTransport(*endpoint, EndpointUrl(*endpoint), limits);
  if (!transport) return transport.error();
  std::unique_ptr<PoolClient> client(new PoolClient(*endpoint, std::move(identity), limits));
  client->transport_ = std::move(*transport);
  return client;
}

Result<PoolAnswer> PoolClient::Exchange(const PoolHttpRequest& request) {
  const std::string url = EndpointUrl(endpoint_);
  const ExchangeDeadline deadline(limits_.exchangeTime);
  AnswerBuffer body(limits_.answerLimit);
  const TransportOutcome outcome = transport_->Exchange(request, deadline, limits_, body);

  using End = TransportOutcome::End;
  if (outcome.end == End::kCancelled) return Fail("request cancelled", kPoolCancelled);
  if (outcome.end == End::kTooLarge || body.tooLarge())
    return Fail(TooLargeMessage(request.kind, url), kPoolBadAnswer);
  // A step that failed once the deadline had passed was ended by it.
  if (outcome.end == End::kFailed && (outcome.cause == NetCause::kTimedOut || deadline.Passed()))
    return Fail(UnreachableMessage(request.kind, url, NetCause::kTimedOut, TimedOutText(limits_.exchangeTime)),
                kPoolUnreachable);
  if (outcome.end == End::kAnswered) return PoolAnswer{outcome.status, body.text()};
  return Fail(UnreachableMessage(request.kind, url, outcome.cause, outcome.detail), kPoolUnreachable);
}

Result<MiningInfo> PoolClient::GetMiningInfo() {
  return MiningInfoFromAnswer(Exchange(MiningInfoRequest(endpoint_, identity_, capacityGib_.load())));
}

Result<SubmitReply> PoolClient::SubmitNonce(uint64_t account, uint64_t nonce, uint64_t height, uint64_t deadline,
                                            const std::string& plotFile) {
  return SubmitReplyFromAnswer(Exchange(
      SubmitNonceRequest(endpoint_, identity_, capacityGib_.load(), account, nonce, height, deadline, plotFile)));
}

void PoolClient::Cancel() { transport_->Cancel(); }
void PoolClient::Resume() { transport_->Resume(); }

}  // namespace kyv::miner
