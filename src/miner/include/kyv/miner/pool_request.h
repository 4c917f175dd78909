// The parts of a pool request that do not depend on the HTTP stack: the
// request line and headers of getMiningInfo and submitNonce, and what an
// answer (status and body, read within pool_limits.h) means. Every
// platform's PoolClient builds its requests and reads its answers here.
//
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kyv/miner/pool_client.h"
#include "kyv/miner/pool_failure.h"
#include "kyv/miner/pool_protocol.h"
#include "kyv/result.h"

namespace kyv::miner {

struct PoolHttpRequest {
  PoolRequest kind = PoolRequest::kGetMiningInfo;
  std::string method;  // "GET" or "POST" (with an empty body, typed text/plain)
  std::string target;  // path and query, e.g. "/burst?requestType=getMiningInfo"
  std::vector<std::pair<std::string, std::string>> headers;
};

PoolHttpRequest MiningInfoRequest(const PoolEndpoint& endpoint, const ClientIdentity& identity,
                                  uint64_t capacityGib);
PoolHttpRequest SubmitNonceRequest(const PoolEndpoint& endpoint, const ClientIdentity& identity,
                                   uint64_t capacityGib, uint64_t account, uint64_t nonce, uint64_t height,
                                   uint64_t deadline, const std::string& plotFile);

// The URL named in error messages: scheme, host, port and base path.
std::string EndpointUrl(const PoolEndpoint& endpoint);

struct PoolAnswer {
  int status = 0;
  std::string body;
};

// An HTTP status other than 200 or a body that is not mining information is
// an error with kPoolBadAnswer; a failed exchange keeps its error.
Result<MiningInfo> MiningInfoFromAnswer(Result<PoolAnswer> answer);
Result<SubmitReply> SubmitReplyFromAnswer(Result<PoolAnswer> answer);

}  // namespace kyv::miner
