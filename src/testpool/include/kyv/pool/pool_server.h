// The test pool's HTTP front: `/burst?requestType=getMiningInfo` and
// `/burst?requestType=submitNonce&...` (GET or POST) over a PoolState, and
// `/status` with the JSON record of rounds and submissions.
//
// Bind() listens on the given address (kyv-pool uses 127.0.0.1 only) and
// port, 0 picking a free one; it fails with a message when the address is
// taken. Run() serves on the calling thread until Stop() (any thread). An
// unknown request type is answered with an error object, never a crash.
//
// Hostile clients are bounded: a body above 64 KiB is answered 413 and not
// kept, a client silent for 2 s is dropped, and 64 threads serve requests,
// so that a few dozen clients sending a byte at a time do not keep the pool
// from answering the others (each of them holds one thread while it sends).
//
// With a certificate and its private key (PEM files) the pool speaks https
// instead of http; files that cannot be loaded make Bind() fail with a
// message naming them. The Windows build serves http only: there a
// certificate makes Bind() fail with a message saying so.
#pragma once

#include <memory>
#include <string>

#include "kyv/pool/pool_state.h"
#include "kyv/result.h"

namespace httplib {
class Server;
}

namespace kyv::pool {

struct ServerTls {
  std::string certFile;  // empty: plain http
  std::string keyFile;
};

class PoolServer {
 public:
  explicit PoolServer(PoolState& state) : PoolServer(state, ServerTls{}) {}
  PoolServer(PoolState& state, const ServerTls& tls);
  ~PoolServer();

  Result<int> Bind(const std::string& host, int port);
  void Run();
  void Stop();

 private:
  PoolState& state_;
  std::unique_ptr<httplib::Server> http_;
  std::string tlsFailure_;  // set when the certificate or key did not load
};

}  // namespace kyv::pool
