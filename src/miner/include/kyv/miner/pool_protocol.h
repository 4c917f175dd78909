// The pool's answers, parsed from JSON text.
//
// Numbers may come as JSON numbers or as decimal strings; both are accepted.
// ParseMiningInfo fails with a clear message on malformed JSON, a missing or
// mistyped field, a base target of 0 (no deadline could be computed), or an
// error object in place of mining information; the pool's text in that
// message has gone through NetText.
// ParseSubmitReply classifies every answer to submitNonce: success with the
// pool's deadline; a refusal in any of the shapes pools use, with its code and
// message; rate limiting (HTTP 429); or a transient server failure (a 5xx
// without a refusal body) that is worth retrying.
//
// Thread safety: pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kyv/poc/mining.h"
#include "kyv/result.h"

namespace kyv::miner {

struct MiningInfo {
  uint64_t height = 0;
  poc::Gensig gensig{};
  std::string gensigHex;  // lower case
  uint64_t baseTarget = 0;
  std::optional<uint64_t> targetDeadline;
};

Result<MiningInfo> ParseMiningInfo(std::string_view body);

struct SubmitReply {
  enum class Kind { kAccepted, kRefused, kRateLimited, kServerFailure };
  Kind kind = Kind::kRefused;
  std::optional<uint64_t> deadline;  // kAccepted: the pool's deadline, when given
  int64_t code = 0;                  // kRefused: the pool's code, else the HTTP status
  std::string message;               // kRefused / kServerFailure: what the pool said, as sent
};

SubmitReply ParseSubmitReply(int httpStatus, std::string_view body);

}  // namespace kyv::miner
