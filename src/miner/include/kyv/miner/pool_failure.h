// How a failed pool request is named in the log, whatever the platform.
//
// Each platform's transport (pool_transport.h) maps its own errors to a
// NetCause (POSIX errno values through CauseOfError; WinHTTP codes on
// Windows) and the pool client builds its error messages here, so that every
// platform says the same thing: the request kind,
// the URL and the cause, e.g. "getMiningInfo: cannot reach the pool at
// http://pool:8080: connection refused". Outages are tracked per request
// kind, each with its own recovery line.
//
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace kyv::miner {

enum class PoolRequest { kGetMiningInfo, kSubmitNonce };

// "getMiningInfo" / "submitNonce".
std::string_view PoolRequestName(PoolRequest kind);

enum class NetCause {
  kRefused,       // nothing listens at the address
  kReset,         // the connection was reset
  kTimedOut,      // the exchange passed its deadline
  kNameNotFound,  // the host name does not resolve
  kUnreachable,   // no route to the host or network
  kClosed,        // the pool closed the connection before a whole answer
  kTls,           // the TLS handshake or certificate failed (detail says why)
  kOther,         // anything else (detail says what)
};

// "connection refused", "connection reset", "host name not found", ...;
// kTimedOut, kTls and kOther give the detail when there is one (kTimedOut:
// TimedOutText of the client's budget).
std::string NetCauseText(NetCause cause, std::string_view detail = {});

// The cause for a failed socket call's error code, kOther when it is none of
// the known ones.
NetCause CauseOfError(std::error_code error);

// "<kind>: cannot reach the pool at <url>: <cause>".
std::string UnreachableMessage(PoolRequest kind, std::string_view url, NetCause cause,
                               std::string_view detail = {});
// "<kind>: the pool's answer is too large (<url>)".
std::string TooLargeMessage(PoolRequest kind, std::string_view url);
// "<kind>: outage resolved.".
std::string RecoveryLine(PoolRequest kind);

}  // namespace kyv::miner
