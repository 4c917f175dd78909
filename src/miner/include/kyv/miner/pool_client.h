// HTTP client for the pool (or node) at the settings' URL.
//
// Every request carries `User-Agent: kyv-mine/<version>`; with proxy details
// on, also X-Miner, X-Capacity (whole GiB plotted), X-Minername (host name)
// and, on submissions, X-Plotfile (the plot file the nonce comes from).
// `http://` and `https://` URLs work: https verifies the server's certificate
// and host name against the system's trust store (on POSIX, OpenSSL's
// default store, which the SSL_CERT_FILE and SSL_CERT_DIR environment
// variables replace), and a refusal names the reason. A host name that
// resolves to several addresses (localhost as ::1 and 127.0.0.1) is tried
// address by address.
//
// Every request is bounded as a whole (pool_limits.h): the exchange (name
// lookup, connect, TLS, send, headers, body) ends after limits.exchangeTime,
// and an answer larger than limits.answerLimit is not read further ("the
// pool's answer is too large"). A failure is an error value whose message
// names the request, the URL and the cause (pool_failure.h); whatever the
// pool answered within the limits is a value.
//
// One PoolClient is used by one thread at a time; SetCapacityGiB, Cancel and
// Resume may be called from any thread.
//
// The client is portable (pool_client.cpp): it builds its requests and
// reads their answers with pool_request.h, names failures with
// pool_failure.h and keeps the bounds of pool_limits.h. Only moving the bytes
// is the system's (pool_transport.h: cpp-httplib and OpenSSL on POSIX,
// WinHTTP on Windows).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "kyv/miner/pool_limits.h"
#include "kyv/miner/pool_protocol.h"
#include "kyv/result.h"

namespace kyv::miner {

class PoolTransport;
struct PoolHttpRequest;
struct PoolAnswer;

// Codes of the errors of GetMiningInfo and SubmitNonce: no answer at all, an
// answer that is not usable (not mining information, too large), or a
// request ended by Cancel().
inline constexpr ErrorCode kPoolUnreachable{ErrorDomain::kPool, 1};
inline constexpr ErrorCode kPoolBadAnswer{ErrorDomain::kPool, 2};
inline constexpr ErrorCode kPoolCancelled{ErrorDomain::kPool, 3};

struct PoolEndpoint {
  std::string schemeHostPort;  // "http://localhost:3332"
  std::string basePath;         // "" or "/some/prefix", no trailing slash
};

// Splits a URL with the settings' URL parser (kyv/settings/url.h); fails on
// a scheme other than http/https, an empty host or a port outside 1 to 65535,
// with a message that never holds the password. The endpoint leaves out the
// user part: the pool is asked without it.
Result<PoolEndpoint> ParsePoolUrl(const std::string& url);

struct ClientIdentity {
  bool sendProxyDetails = false;
  std::string host_name;
};

class PoolClient {
 public:
  static Result<std::unique_ptr<PoolClient>> Create(const std::string& url, ClientIdentity identity,
                                                    PoolLimits limits = {});
  ~PoolClient();
  PoolClient(const PoolClient&) = delete;
  PoolClient& operator=(const PoolClient&) = delete;

  Result<MiningInfo> GetMiningInfo();
  // The pool's reply; an error value only when no usable reply came.
  Result<SubmitReply> SubmitNonce(uint64_t account, uint64_t nonce, uint64_t height, uint64_t deadline,
                                  const std::string& plotFile);

  // Ends the request in flight at once, and makes every request started
  // before Resume() fail at once; such requests fail with kPoolCancelled.
  void Cancel();
  void Resume();

  void SetCapacityGiB(uint64_t gib) { capacityGib_.store(gib); }

  static std::string UserAgent();

 private:
  PoolClient(PoolEndpoint endpoint, ClientIdentity identity, PoolLimits limits);
  Result<PoolAnswer> Exchange(const PoolHttpRequest& request);

  PoolEndpoint endpoint_;
  ClientIdentity identity_;
  PoolLimits limits_;
  std::atomic<uint64_t> capacityGib_{0};
  std::unique_ptr<PoolTransport> transport_;
};

}  // namespace kyv::miner
