// A set of threads that run posted tasks in order of posting.
//
// Post(), Prime() and GrowTo() may be called from any thread. Background
// threads lower their own priority when they start
// (LowerCurrentThreadPriority). The destructor runs the tasks still queued
// and joins. Tasks must not throw.
//
// Waking a sleeping thread can hold the waker up far longer than the system
// call itself (on a virtual machine it can cost a millisecond), and the
// poster is usually a reader that should be issuing its next read. So a
// poster wakes a thread only when no thread is polling: after its last task
// an idle thread, up to `pollers` of them, keeps looking for work for
// `linger` (spinning for `spin`, then sleeping on a timer of `poll`, which
// wakes it without anybody's help) before it sleeps until woken; and a
// thread that takes a task while more are queued wakes the next one itself.
// Prime() wakes sleeping threads to poll ahead of a burst of posts, so that
// even the first post costs its poster nothing. An idle pool sleeps.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kyv::miner {

class TaskThreads {
 public:
  struct Config {
    bool background = false;  // lower the threads' priority
    int niceSteps = 0;       // with background: nice steps to add
    unsigned pollers = 0;     // idle threads that keep looking for work
    std::chrono::microseconds spin{0};
    std::chrono::microseconds poll{0};
    std::chrono::microseconds linger{0};
  };
  TaskThreads(unsigned threads, Config config);
  ~TaskThreads();
  TaskThreads(const TaskThreads&) = delete;
  TaskThreads& operator=(const TaskThreads&) = delete;

  void Post(std::function<void()> task);
  void Prime();
  void GrowTo(unsigned threads);
  unsigned threads() const;

 private:
  void Run();
  bool Spin();  // true when a post came while spinning

  const Config config_;
  std::atomic<uint64_t> posted_{0};  // counts posts; spinners watch it without the lock
  mutable std::mutex mu_;            // guards everything below
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
  unsigned pollers_ = 0;
  unsigned sleeping_ = 0;
  unsigned primed_ = 0;  // sleepers Prime() asked to wake
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace kyv::miner
