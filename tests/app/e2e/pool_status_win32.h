// The test pool's record of submissions, read from its status page
// (GET /status on the pool's address) through WinHTTP, for the end-to-end
// driver to check what the miner has sent.
//
// Any thread; no state. Each request is limited to a few seconds and the
// answer to a few MiB; an unreachable pool, an answer that is not the status
// JSON, or an address that is not http://host:port gives std::nullopt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kyv::e2e {

struct PoolSubmission {
  uint64_t height = 0;
  uint64_t account = 0;
  uint64_t nonce = 0;
  bool accepted = false;
  std::string reason;  // the pool's refusal text
};

// The submissions the pool at url ("http://127.0.0.1:<port>") has recorded.
std::optional<std::vector<PoolSubmission>> PoolSubmissions(const std::string& url);

}  // namespace kyv::e2e
