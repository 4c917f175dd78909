/*
 * Holds one exchange to its limits: the time left until its deadline, the words for a spent
 * budget, and an answer buffer that refuses to grow past its size.
 */
#include "kyv/miner/pool_limits.h"

namespace kyv::miner {

std::string TimedOutText(std::chrono::milliseconds budget) {
  const auto ms = budget.count();
  if (ms % 1000 == 0) return "timed out after " + std::to_string(ms / 1000) + " s";
  return "timed out after " + std::to_string(ms) + " ms";
}

std::chrono::milliseconds ExchangeDeadline::Remaining(Clock::time_point now) const {
  if (now >= end_) return std::chrono::milliseconds(0);
  // Rounded up, so 0.4 ms left gives 1 and zero is returned only once the deadline is reached.
  return std::chrono::ceil<std::chrono::milliseconds>(end_ - now);
}

bool AnswerBuffer::Append(const char* data, size_t size) {
  // The subtraction cannot wrap, as text_ grows only here and within limit_. After one refusal
  // smaller pieces are refused too, so the text never has a gap.
  if (tooLarge_ || size > limit_ - text_.size()) {
    tooLarge_ = true;
    return false;
  }
  text_.append(data, size);
  return true;
}

}  // namespace kyv::miner
