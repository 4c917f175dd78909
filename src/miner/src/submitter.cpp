/*
 * Submits found deadlines to the pool one at a time from a single thread. Offer keeps each
 * account's best in pending_; Run takes an entry out, submits it with mu_ released, and then logs,
 * drops or requeues it according to the reply. NewRound empties both maps and raises generation_,
 * which is how Run's later steps recognise a result whose round has passed.
 */
#include "kyv/miner/submitter.h"

#include <chrono>

#include "kyv/miner/net_text.h"

namespace kyv::miner {
namespace {

// Delays run 1, 2, 4, 8, 16, 32 seconds and then stay at 32.
constexpr unsigned kMaxBackoffExponent = 5;  // 32 s

std::string Describe(const Found& f, uint64_t deadline) {
  return "account=" + std::to_string(f.account) + ", nonce=" + std::to_string(f.nonce) +
         ", deadline=" + std::to_string(deadline);
}

}  // namespace

Submitter::Submitter(std::unique_ptr<PoolClient> client, Logger& log, FaultLatch& network)
    : client_(std::move(client)), log_(log), network_(network), thread_([this] { Run(); }) {}

Submitter::~Submitter() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
    // Ends a running request so that the join need not wait for its answer; a request NewRound has
    // cancelled needs no second call.
    if (inFlight_ && !cancelled_) client_->Cancel();
  }
  cv_.notify_all();
  thread_.join();
}

void Submitter::NewRound(uint64_t height, std::optional<uint64_t> targetDeadline) {
  std::lock_guard lock(mu_);
  height_ = height;
  target_ = targetDeadline;
  ++generation_;
  best_.clear();
  pending_.clear();
  // A submission of the old round still waiting for its answer would hold
  // back the new round's: end it now.
  if (inFlight_ && !cancelled_) {
    client_->Cancel();
    // Tells Run that it owes the client a Resume before the next submission.
    cancelled_ = true;
  }
  cv_.notify_all();
}

void Submitter::Offer(const Found& found) {
  std::lock_guard lock(mu_);
  if (found.height != height_) return;
  // The target itself is excluded: with a target of 1000, 1000 is dropped and 999 goes on.
  if (target_ && found.deadline >= *target_) return;
  // best_ outlives the entry in pending_, so a worse deadline found after a submission is not
  // sent.
  auto [it, added] = best_.emplace(found.account, found.deadline);
  if (!added && found.deadline >= it->second) return;
  it->second = found.deadline;
  pending_[found.account] = found;
  cv_.notify_all();
}

void Submitter::Requeue(const Found& found, uint64_t generation) {
  if (generation != generation_) return;
  pending_.emplace(found.account, found);  // keeps a better one offered meanwhile
}

// Waits with the lock released. New offers do not shorten the delay; only a stop or a new round
// does. The exponent is raised for the next failure and returns to 0 when the pool accepts or
// refuses a deadline.
void Submitter::Pause(std::unique_lock<std::mutex>& lock, uint64_t generation) {
  const auto delay = std::chrono::seconds(1u << backoffExponent_);
  if (backoffExponent_ < kMaxBackoffExponent) ++backoffExponent_;
  cv_.wait_for(lock, delay, [&] { return stop_ || generation != generation_; });
}

void Submitter::Run() {
  std::unique_lock lock(mu_);
  for (;;) {
    cv_.wait(lock, [&] { return stop_ || !pending_.empty(); });
    if (stop_) return;
    const Found found = pending_.begin()->second;
    // Removed before unlocking, so Offer can store a better find for the same account while this
    // one is under way.
    pending_.erase(pending_.begin());
    const uint64_t generation = generation_;
    inFlight_ = true;
    lock.unlock();
    auto reply = client_->SubmitNonce(found.account, found.nonce, found.height, found.deadline, found.plotFile);
    lock.lock();
    inFlight_ = false;
    if (cancelled_) {
      client_->Resume();
      cancelled_ = false;
    }
    if (!reply && reply.error().code == kPoolCancelled) continue;  // its round is over
    if (!reply) {
      network_.Failure(reply.message());
      Requeue(found, generation);
      Pause(lock, generation);
      continue;
    }
    // Any reply shows that the network works, even a refusal or a busy pool.
    network_.Success();
    const SubmitReply& r = *reply;
    switch (r.kind) {
      case SubmitReply::Kind::kAccepted: {
        backoffExponent_ = 0;
        const uint64_t poolDeadline = r.deadline.value_or(found.deadline);
        log_.Info("deadline accepted: " + Describe(found, poolDeadline));
        if (poolDeadline != found.deadline)
          log_.Warn("the pool computed deadline " + std::to_string(poolDeadline) + " where the miner found " +
                    std::to_string(found.deadline));
        break;
      }
      case SubmitReply::Kind::kRefused:
        backoffExponent_ = 0;
        // The file, so that a person knows which plot to check.
        log_.Error("deadline refused: " + Describe(found, found.deadline) + ", file=" +
                   (found.plotPath.empty() ? found.plotFile : found.plotPath) + ", code=" + std::to_string(r.code) +
                   ", message=" + NetText(r.message));
        break;
      case SubmitReply::Kind::kRateLimited:
      case SubmitReply::Kind::kServerFailure:
        // Logged before Pause raises the exponent, so the seconds shown match the wait.
        log_.Warn("pool busy: code=" + std::to_string(r.code) + ", message=" + NetText(r.message) + "; retrying in " +
                  std::to_string(1u << backoffExponent_) + "s");
        Requeue(found, generation);
        Pause(lock, generation);
        break;
    }
  }
}

}  // namespace kyv::miner
