// StopSignal: the flag that ends the readers of one child run.
//
// One per miner run and one per plot job. The run sets it once, after the
// child has exited, and never resets it; every reader checks it without
// waiting before each read and ends once it is set. Any thread may set or
// check it. Nothing here fails.
#pragma once

#include <atomic>

namespace kyv::gui {

class StopSignal {
 public:
  void Set() { set_.store(true); }
  bool IsSet() const { return set_.load(); }

 private:
  std::atomic<bool> set_{false};
};

}  // namespace kyv::gui
