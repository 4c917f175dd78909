// Sends found deadlines to the pool from a thread of its own.
//
// Offer() (any thread, never blocks on the network) keeps a deadline only
// when it is below the round's target deadline and beats every deadline
// already offered for that account in this round; a better one replaces a
// pending one. The thread submits pending deadlines one at a time. A network
// failure, HTTP 429 or a 5xx answer puts the deadline back and waits before
// the next try, the pause doubling from 1 s up to 32 s; a new round or the
// destructor ends the wait at once. Network failures go to the shared
// FaultLatch (one error line per outage); every refusal is one ERROR line with
// the pool's code and message; each success is a `deadline accepted` line.
//
// Every submission is bounded by the client's exchange deadline. NewRound()
// forgets the previous round's pending deadlines and cancels a submission of
// that round still in flight, so the new round's never wait behind it; the
// cancelled one is dropped without a line. The pool's texts are logged
// through NetText. The destructor stops the thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "kyv/miner/fault_latch.h"
#include "kyv/miner/logger.h"
#include "kyv/miner/pool_client.h"
#include "kyv/miner/round.h"

namespace kyv::miner {

class Submitter {
 public:
  Submitter(std::unique_ptr<PoolClient> client, Logger& log, FaultLatch& network);
  ~Submitter();
  Submitter(const Submitter&) = delete;
  Submitter& operator=(const Submitter&) = delete;

  void NewRound(uint64_t height, std::optional<uint64_t> targetDeadline);
  void Offer(const Found& found);

 private:
  void Run();
  void Requeue(const Found& found, uint64_t generation);
  void Pause(std::unique_lock<std::mutex>& lock, uint64_t generation);

  std::unique_ptr<PoolClient> client_;
  Logger& log_;
  FaultLatch& network_;

  std::mutex mu_;
  std::condition_variable cv_;
  uint64_t height_ = 0;
  std::optional<uint64_t> target_;
  uint64_t generation_ = 0;
  std::map<uint64_t, uint64_t> best_;  // account -> best deadline offered
  std::map<uint64_t, Found> pending_;  // account -> deadline to send
  unsigned backoffExponent_ = 0;
  bool inFlight_ = false;  // the thread is in SubmitNonce
  bool cancelled_ = false;  // ... and NewRound cancelled it
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace kyv::miner
