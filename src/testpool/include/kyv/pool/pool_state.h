// The test pool's rounds and its checking of submissions.
//
// Rounds follow one another every `blockTime`; each has the next height and
// a generation signature drawn from a generator seeded with `seed`, so a
// given seed always gives the same chain. Time comes from the clock passed
// in, which tests may drive by hand. A submission is checked by generating
// the account's nonce and recomputing its deadline for the current round:
// success answers `{"result":"success","deadline":D}`, and the refusals use
// the shapes real pools and nodes use (wrong height, deadline mismatch,
// above the target deadline, bad parameters). A parameter that is given but
// cannot be read as a decimal number (a word, a sign, more than 64 bits) is
// refused with `{"errorCode":"4","errorDescription":"Incorrect \"<name>\""}`
// and status 400, never taken for an absent one. Every round and submission is
// kept (the most recent kKeptRecords of each, the oldest forgotten first) for
// the status page; nothing else is kept per account or per submission.
//
// Memory stays bounded whatever the clients send: at most `deadlineCheckers`
// submissions (one per processor, at most kMaxDeadlineCheckers) have their
// nonce generated at once, each in a workspace and a nonce buffer made once
// and reused, so the pool's size does not depend on how many accounts submit
// or how many connections wait; the others wait for a free checker.
//
// Thread safety: every method may be called from any thread; one mutex
// guards the record, and nonce generation runs outside it.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>

#include "kyv/poc/mining.h"

namespace kyv::pool {

inline constexpr size_t kKeptRecords = 1000;
inline constexpr size_t kMaxDeadlineCheckers = 16;

class DeadlineCheckers;

struct PoolConfig {
  int port = 3332;
  std::chrono::milliseconds blockTime{60000};
  uint64_t baseTarget = 18325193796;
  uint64_t targetDeadline = 31536000;
  uint64_t seed = 1;
  uint64_t firstHeight = 1000;
  bool jsonNumbers = false;  // numbers in getMiningInfo as JSON numbers, not strings
  size_t deadlineCheckers = 0;  // 0: one per processor; at most kMaxDeadlineCheckers
};

struct HttpReply {
  int status = 200;
  std::string body;
};

struct RoundRecord {
  uint64_t height = 0;
  poc::Gensig gensig{};
  uint32_t scoop = 0;
  int64_t startedMs = 0;  // since the pool started
};

struct SubmissionRecord {
  uint64_t height = 0;  // of the round it was checked against
  uint64_t account = 0;
  uint64_t nonce = 0;
  std::optional<uint64_t> claimedHeight;
  std::optional<uint64_t> claimedDeadline;
  std::optional<uint64_t> computedDeadline;
  bool accepted = false;
  std::string reason;  // refusal text
};

class PoolState {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit PoolState(PoolConfig config, Clock clock = std::chrono::steady_clock::now);
  ~PoolState();

  HttpReply MiningInfo();
  // params: the request's query (or form) parameters.
  HttpReply SubmitNonce(const std::multimap<std::string, std::string>& params);
  // {"config":{...},"rounds":[...],"submissions":[...]}
  std::string StatusJson();

  const PoolConfig& config() const { return config_; }

 private:
  const RoundRecord& Current();  // advances the chain to now; caller holds mu_

  const PoolConfig config_;
  const Clock clock_;
  const std::chrono::steady_clock::time_point start_;
  std::mutex mu_;
  std::mt19937_64 rng_;
  uint64_t roundsMade_ = 0;
  std::deque<RoundRecord> rounds_;
  std::deque<SubmissionRecord> submissions_;
  std::unique_ptr<DeadlineCheckers> checkers_;
};

}  // namespace kyv::pool
