// HTTP client for the pool (or node) at the settings' URL.
//
// Every request carries `User-Agent: kyv-mine/<version>`; with proxy details
// on, also X-Miner, X-Capacity (whole GiB plotted), X-Minername (host name)
// and, on submissions, X-Plotfile (the plot file the nonce comes from).
// `http://` and `https://` URLs work: https verifies the server's certificate
// and host name against the system's trust store, and a refusal names the
// system's reason. A host name that resolves to several addresses (localhost
// as ::1 and 127.0.0.1) is tried address by address. Connections are kept
// alive between requests.
//
// The HTTP client is the platform's (pool_client_posix.cpp: cpp-httplib with
// OpenSSL, whose default trust store the SSL_CERT_FILE and SSL_CERT_DIR
// environment variables replace; pool_client_win32.cpp: WinHTTP with the
// Windows certificate store and the system's proxy settings); the requests
// and the reading of the answers are shared (pool_client.cpp).
//
// A network failure (no connection, timeout, TLS failure) is an error value;
// whatever the pool answered is a value. One PoolClient is used by one thread
// at a time; SetCapacity may be called from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "kyv/miner/pool_protocol.h"
#include "kyv/result.h"

namespace kyv::miner {

struct PoolRequest;
struct PoolAnswer;

// Codes of GetMiningInfo's errors: no answer at all, or an answer that is not
// mining information.
enum PoolErrorCode : int { kPoolUnreachable = 1, kPoolBadAnswer = 2 };

struct PoolEndpoint {
  std::string scheme_host_port;  // "http://localhost:3332"
  std::string base_path;         // "" or "/some/prefix", no trailing slash
};

// Splits a URL; fails on a scheme other than http/https or an empty host.
Result<PoolEndpoint> ParsePoolUrl(const std::string& url);

struct ClientIdentity {
  bool send_proxy_details = false;
  std::string host_name;
};

class PoolClient {
 public:
  static Result<std::unique_ptr<PoolClient>> Create(const std::string& url, ClientIdentity identity);
  ~PoolClient();
  PoolClient(const PoolClient&) = delete;
  PoolClient& operator=(const PoolClient&) = delete;

  Result<MiningInfo> GetMiningInfo();
  // The pool's reply; an error value only when no reply came.
  Result<SubmitReply> SubmitNonce(uint64_t account, uint64_t nonce, uint64_t height, uint64_t deadline,
                                  const std::string& plot_file);

  void SetCapacityGiB(uint64_t gib) { capacity_gib_.store(gib); }

  static std::string UserAgent();

 private:
  struct Impl;  // the platform's HTTP connection
  PoolClient(PoolEndpoint endpoint, ClientIdentity identity);
  // One exchange with the pool; an error value when no answer came
  // (defined by the platform's file).
  Result<PoolAnswer> Send(const PoolRequest& request);

  PoolEndpoint endpoint_;
  ClientIdentity identity_;
  std::atomic<uint64_t> capacity_gib_{0};
  std::unique_ptr<Impl> impl_;
};

}  // namespace kyv::miner
