/*
 * Turns what went wrong in an exchange with the pool into the text a user reads. A system error
 * code is first reduced to a NetCause, the cause becomes a phrase, and the phrase is set behind
 * the request's name and the pool's URL. The functions share no state, so they need no order of
 * calls.
 */
#include "kyv/miner/pool_failure.h"

#include "kyv/miner/pool_limits.h"

namespace kyv::miner {

std::string_view PoolRequestName(PoolRequest kind) {
  return kind == PoolRequest::kGetMiningInfo ? "getMiningInfo" : "submitNonce";
}

// A caller's detail replaces the stock phrase only for time-outs, TLS failures and kOther; the
// other causes ignore it. A time-out without detail names the default kPoolExchangeTime, so a
// caller with a budget of its own has to pass the text for it.
std::string NetCauseText(NetCause cause, std::string_view detail) {
  switch (cause) {
    case NetCause::kRefused:
      return "connection refused";
    case NetCause::kReset:
      return "connection reset";
    case NetCause::kTimedOut:
      return detail.empty() ? TimedOutText(kPoolExchangeTime) : std::string(detail);
    case NetCause::kNameNotFound:
      return "host name not found";
    case NetCause::kUnreachable:
      return "host unreachable";
    case NetCause::kClosed:
      return "connection closed before the whole answer";
    case NetCause::kTls:
      return detail.empty() ? "TLS failure" : std::string(detail);
    case NetCause::kOther:
      break;
  }
  return detail.empty() ? "network failure" : std::string(detail);
}

NetCause CauseOfError(std::error_code error) {
  // Comparing with the generic condition lets a platform's own error code match through its
  // category's mapping, not only a POSIX one.
  const auto is = [&](std::errc e) { return error == std::make_error_condition(e); };
  if (is(std::errc::connection_refused)) return NetCause::kRefused;
  if (is(std::errc::connection_reset) || is(std::errc::broken_pipe) || is(std::errc::connection_aborted))
    return NetCause::kReset;
  if (is(std::errc::timed_out)) return NetCause::kTimedOut;
  if (is(std::errc::host_unreachable) || is(std::errc::network_unreachable) || is(std::errc::network_down))
    return NetCause::kUnreachable;
  return NetCause::kOther;
}

std::string UnreachableMessage(PoolRequest kind, std::string_view url, NetCause cause, std::string_view detail) {
  return std::string(PoolRequestName(kind)) + ": cannot reach the pool at " + std::string(url) + ": " +
         NetCauseText(cause, detail);
}

std::string TooLargeMessage(PoolRequest kind, std::string_view url) {
  return std::string(PoolRequestName(kind)) + ": " + std::string(kPoolAnswerTooLarge) + " (" + std::string(url) +
         ")";
}

std::string RecoveryLine(PoolRequest kind) { return std::string(PoolRequestName(kind)) + ": outage resolved."; }

}  // namespace kyv::miner
