// What the pool client leaves to the system: moving one request's bytes.
//
// The portable client (pool_client.cpp) builds each request and its headers
// (pool_request.h), keeps the bounds of pool_limits.h, reads the answer and
// names every failure (pool_failure.h). A transport (pool_transport_posix.cpp:
// cpp-httplib and OpenSSL; pool_transport_win32.cpp: WinHTTP) only sends the
// request as given, reads the status and the body into the caller's
// AnswerBuffer (stopping once it refuses a piece) within the exchange's
// deadline and the header and wire limits, and says how the exchange ended,
// with the cause of a failure in the terms of pool_failure.h.
//
// Exchange is called by one thread at a time; Cancel and Resume by any
// thread. Nothing throws: every failure is in the outcome.
#pragma once

#include <memory>
#include <string>

#include "kyv/miner/pool_client.h"
#include "kyv/miner/pool_failure.h"
#include "kyv/miner/pool_limits.h"
#include "kyv/miner/pool_request.h"
#include "kyv/result.h"

namespace kyv::miner {

struct TransportOutcome {
  enum class End {
    kAnswered,   // a status and a whole body (or as much as the buffer took)
    kCancelled,  // Cancel() ended it, or was in force when it began
    kTooLarge,   // the headers or the bytes on the wire passed their limit
    kFailed,     // no answer: `cause`, with `detail` when the system said more
  };
  End end = End::kFailed;
  int status = 0;
  NetCause cause = NetCause::kOther;
  std::string detail;

  static TransportOutcome Answered(int status) { return {End::kAnswered, status, NetCause::kOther, {}}; }
  static TransportOutcome Cancelled() { return {End::kCancelled, 0, NetCause::kOther, {}}; }
  static TransportOutcome TooLarge() { return {End::kTooLarge, 0, NetCause::kOther, {}}; }
  static TransportOutcome Failed(NetCause cause, std::string detail = {}) {
    return {End::kFailed, 0, cause, std::move(detail)};
  }
};

class PoolTransport {
 public:
  virtual ~PoolTransport() = default;

  virtual TransportOutcome Exchange(const PoolHttpRequest& request, const ExchangeDeadline& deadline,
                                    const PoolLimits& limits, AnswerBuffer& body) = 0;

  // Ends the exchange in flight at once and every one started before
  // Resume().
  virtual void Cancel() = 0;
  virtual void Resume() = 0;
};

// The system's transport to the endpoint; `url` (EndpointUrl) names it in
// errors.
Result<std::unique_ptr<PoolTransport>> OpenPoolTransport(const PoolEndpoint& endpoint, const std::string& url,
                                                         const PoolLimits& limits);

}  // namespace kyv::miner
