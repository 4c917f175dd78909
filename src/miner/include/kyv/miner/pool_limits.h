// The bounds every pool request keeps, whatever the platform's HTTP stack.
//
// kPoolExchangeTime bounds a whole exchange: name lookup, connect, TLS
// handshake, sending the request, the status line and headers, and the body.
// A clock that counts bytes or reads would let a pool that answers one byte
// a second hold a request for ever; only the whole exchange is timed.
// kPoolAnswerLimit bounds the body as received (after any decompression):
// real answers are a few hundred bytes, so an answer beyond it is refused
// with kPoolAnswerTooLarge and no more of it is read. The status line and
// headers are bounded too, by kPoolHeaderLimit, and refused the same way; a
// client that cannot count them exactly bounds the whole answer as it comes
// off the wire by WireLimit instead.
//
// PoolLimits carries both into a client (tests shorten them). ExchangeDeadline
// and AnswerBuffer are plain values, used by the one thread
// that makes the request; they cannot fail.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace kyv::miner {

inline constexpr std::chrono::milliseconds kPoolExchangeTime{10000};
inline constexpr size_t kPoolAnswerLimit = size_t{1} << 20;
inline constexpr size_t kPoolHeaderLimit = size_t{64} << 10;
inline constexpr std::string_view kPoolAnswerTooLarge = "the pool's answer is too large";

struct PoolLimits {
  std::chrono::milliseconds exchangeTime = kPoolExchangeTime;
  size_t answerLimit = kPoolAnswerLimit;
};

// The bytes a whole answer may take on the wire: headers, a body of the
// answer limit, and room for chunk framing and TLS records.
inline constexpr size_t WireLimit(const PoolLimits& limits) { return 2 * limits.answerLimit + kPoolHeaderLimit; }

// "timed out after 10 s" (or "... 500 ms" for a budget of part of a second).
std::string TimedOutText(std::chrono::milliseconds budget);

// The end of one exchange, fixed when the request starts.
class ExchangeDeadline {
 public:
  using Clock = std::chrono::steady_clock;
  explicit ExchangeDeadline(std::chrono::milliseconds budget = kPoolExchangeTime,
                            Clock::time_point start = Clock::now())
      : end_(start + budget) {}

  Clock::time_point end() const { return end_; }
  bool Passed(Clock::time_point now = Clock::now()) const { return now >= end_; }
  // What is left, never negative; whole milliseconds rounded up so that a
  // time-out taken from it does not end before the deadline.
  std::chrono::milliseconds Remaining(Clock::time_point now = Clock::now()) const;

 private:
  Clock::time_point end_;
};

// Collects an answer's body up to a limit; once more arrives than the limit
// allows, it keeps nothing more and says so.
class AnswerBuffer {
 public:
  explicit AnswerBuffer(size_t limit = kPoolAnswerLimit) : limit_(limit) {}

  // False (and the piece dropped) when the body would pass the limit.
  bool Append(const char* data, size_t size);
  bool tooLarge() const { return tooLarge_; }
  const std::string& text() const { return text_; }

 private:
  size_t limit_;
  bool tooLarge_ = false;
  std::string text_;
};

}  // namespace kyv::miner
