#include "kyv/pool/pool_state.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <thread>
#include <nlohmann/json.hpp>
#include <vector>

#include "kyv/poc/constants.h"
#include "kyv/poc/nonce.h"

namespace kyv::pool {
namespace {

using nlohmann::json;

// A decimal parameter: absent, a value, or present but unreadable (a sign,
// a blank, other characters, more than 64 bits).
struct Number {
  bool present = false;
  std::optional<uint64_t> value;
  bool unreadable() const { return present && !value; }
};

// "12" gives a value; "", "-5", "12x" and 18446744073709551616 come back as present without one.
// When a key is repeated, only one of its values is read.
Number Param(const std::multimap<std::string, std::string>& params, const std::string& key) {
  auto it = params.find(key);
  if (it == params.end()) return {};
  uint64_t v = 0;
  const std::string& s = it->second;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return {true, std::nullopt};
  return {true, v};
}


json NumberJson(uint64_t v, bool as_number) { return as_number ? json(v) : json(std::to_string(v)); }

template <typename T>
void Keep(std::deque<T>& d, T item) {
  d.push_back(std::move(item));
  while (d.size() > kKeptRecords) d.pop_front();
}

}  // namespace

// Workspaces with their nonce buffers, each made at its first use and
// kept; a check takes a free one or waits for one.
class DeadlineCheckers {
 public:
  explicit DeadlineCheckers(size_t count) {
    if (count == 0) count = std::thread::hardware_concurrency();
    count = std::clamp<size_t>(count, 1, kMaxDeadlineCheckers);
    for (size_t i = 0; i < count; ++i) checkers_.push_back(std::make_unique<Checker>());
  }

  uint64_t Deadline(uint64_t account, uint64_t nonce, const RoundRecord& round, uint64_t baseTarget) {
    Checker& checker = Take();
    checker.nonce.resize(poc::kNonceSize);
    checker.workspace.Generate(account, nonce, 1, checker.nonce.data(), poc::kNonceMajor);
    const uint64_t hit = poc::ScoopHit(round.gensig, checker.nonce.data() + round.scoop * poc::kScoopSize);
    Give(checker);
    return poc::Deadline(hit, baseTarget);
  }

 private:
  struct Checker {
    poc::NonceWorkspace workspace;
    std::vector<uint8_t> nonce;
    bool busy = false;
  };

  Checker& Take() {
    std::unique_lock lock(mu_);
    for (;;) {
      for (const auto& checker : checkers_) {
        if (!checker->busy) {
          checker->busy = true;
          return *checker;
        }
      }
      freed_.wait(lock);
    }
  }

  void Give(Checker& checker) {
    std::lock_guard lock(mu_);
    checker.busy = false;
    freed_.notify_one();
  }

  std::mutex mu_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Checker>> checkers_;
};

PoolState::PoolState(PoolConfig config, Clock clock)
    : config_(config),
      clock_(std::move(clock)),
      start_(clock_()),
      rng_(config.seed),
      checkers_(std::make_unique<DeadlineCheckers>(config.deadlineCheckers)) {}

PoolState::~PoolState() = default;

const RoundRecord& PoolState::Current() {
  const auto block = std::max<int64_t>(config_.blockTime.count(), 1);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock_() - start_).count();
  const uint64_t wanted = static_cast<uint64_t>(std::max<int64_t>(elapsed, 0) / block) + 1;
  if (wanted > roundsMade_ + kKeptRecords) {  // long idle: skip rounds nobody will see
    const uint64_t skip = wanted - kKeptRecords - roundsMade_;
    rng_.discard(4 * skip);
    roundsMade_ += skip;
  }
  while (roundsMade_ < wanted) {
    RoundRecord r;
    r.height = config_.firstHeight + roundsMade_;
    for (size_t i = 0; i < 4; ++i) {
      const uint64_t word = rng_();
      for (size_t b = 0; b < 8; ++b) r.gensig[i * 8 + b] = static_cast<uint8_t>(word >> (8 * b));
    }
    r.scoop = poc::ScoopNumber(r.gensig, r.height);
    r.startedMs = static_cast<int64_t>(roundsMade_) * block;
    Keep(rounds_, r);
    ++roundsMade_;
  }
  return rounds_.back();
}

HttpReply PoolState::MiningInfo() {
  std::lock_guard lock(mu_);
  const RoundRecord& r = Current();
  json j;
  j["height"] = NumberJson(r.height, config_.jsonNumbers);
  j["generationSignature"] = poc::GensigToHex(r.gensig);
  j["baseTarget"] = NumberJson(config_.baseTarget, config_.jsonNumbers);
  j["targetDeadline"] = NumberJson(config_.targetDeadline, config_.jsonNumbers);
  return {200, j.dump()};
}

HttpReply PoolState::SubmitNonce(const std::multimap<std::string, std::string>& params) {
  SubmissionRecord rec;
  const Number accountParam = Param(params, "accountId");
  const Number nonceParam = Param(params, "nonce");
  const Number heightParam = Param(params, "blockheight");
  const Number deadlineParam = Param(params, "deadline");
  const auto account = accountParam.value;
  const auto nonce = nonceParam.value;
  rec.claimedHeight = heightParam.value;
  rec.claimedDeadline = deadlineParam.value;
  if (account) rec.account = *account;
  if (nonce) rec.nonce = *nonce;
  RoundRecord round;
  {
    std::lock_guard lock(mu_);
    round = Current();
  }
  rec.height = round.height;
  HttpReply reply;
  const char* unreadable = accountParam.unreadable()    ? "accountId"
                           : nonceParam.unreadable()    ? "nonce"
                           : heightParam.unreadable()   ? "blockheight"
                           : deadlineParam.unreadable() ? "deadline"
                                                         : nullptr;
  if (unreadable) {
    rec.reason = std::string("Incorrect \"") + unreadable + "\"";
    reply = {400, json{{"errorCode", "4"}, {"errorDescription", rec.reason}}.dump()};
  } else if (!account || !nonce) {
    rec.reason = "Incorrect request";
    reply = {400, json{{"errorCode", "1"}, {"errorDescription", rec.reason}}.dump()};
  } else if (rec.claimedHeight && *rec.claimedHeight != round.height) {
    rec.reason = "Submitted on wrong height";
    reply = {200, json{{"errorCode", "1005"}, {"errorDescription", rec.reason}}.dump()};
  } else {
    const uint64_t computed = checkers_->Deadline(*account, *nonce, round, config_.baseTarget);
    rec.computedDeadline = computed;
    if (rec.claimedDeadline && *rec.claimedDeadline != computed) {
      rec.reason = "deadline mismatch: submitted " + std::to_string(*rec.claimedDeadline) + ", computed " +
                   std::to_string(computed);
      reply = {200, json{{"error", {{"code", 1004}, {"message", rec.reason}}}}.dump()};
    } else if (computed >= config_.targetDeadline) {
      rec.reason = "deadline " + std::to_string(computed) + " exceeds the target deadline " +
                   std::to_string(config_.targetDeadline);
      reply = {200, json{{"result", rec.reason}}.dump()};
    } else {
      rec.accepted = true;
      reply = {200, json{{"result", "success"}, {"deadline", computed}}.dump()};
    }
  }
  std::lock_guard lock(mu_);
  Keep(submissions_, std::move(rec));
  return reply;
}

std::string PoolState::StatusJson() {
  std::lock_guard lock(mu_);
  // Called only to bring rounds_ up to date before it is listed.
  Current();
  json j;
  j["config"] = {{"port", config_.port},
                 {"blockTimeMs", config_.blockTime.count()},
                 {"baseTarget", config_.baseTarget},
                 {"targetDeadline", config_.targetDeadline},
                 {"seed", config_.seed}};
  j["rounds"] = json::array();
  for (const auto& r : rounds_)
    j["rounds"].push_back({{"height", r.height},
                           {"generationSignature", poc::GensigToHex(r.gensig)},
                           {"scoop", r.scoop},
                           {"startedMs", r.startedMs}});
  j["submissions"] = json::array();
  for (const auto& s : submissions_) {
    // An account or nonce that was absent or unreadable shows as 0 here; the optional fields below
    // are left out instead.
    json e{{"height", s.height}, {"accountId", s.account}, {"nonce", s.nonce}, {"accepted", s.accepted}};
    if (s.claimedHeight) e["blockheight"] = *s.claimedHeight;
    if (s.claimedDeadline) e["deadline"] = *s.claimedDeadline;
    if (s.computedDeadline) e["computedDeadline"] = *s.computedDeadline;
    if (!s.accepted) e["reason"] = s.reason;
    j["submissions"].push_back(std::move(e));
  }
  return j.dump();
}

}  // namespace kyv::pool
