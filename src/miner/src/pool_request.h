// The two requests of the pool protocol as every platform's HTTP client sends
// them, and the answer it hands back. Private to miner/src: pool_client.cpp
// builds the requests and reads the answers, pool_client_<platform>.cpp
// carries them (PoolClient::Send).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kyv::miner {

struct PoolRequest {
  bool post = false;
  std::string path;  // with the endpoint's base path and the query
  std::vector<std::pair<std::string, std::string>> headers;
};

struct PoolAnswer {
  int status = 0;
  std::string body;
};

// Fewer seconds than these would cut off a pool on a slow line; more would
// leave the miner waiting long on a dead one.
constexpr int kPoolConnectTimeoutSeconds = 5;
constexpr int kPoolReadTimeoutSeconds = 10;

}  // namespace kyv::miner
