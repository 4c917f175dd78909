#include "kyv/miner/task_threads.h"

#include <gtest/gtest.h>

#include "kyv/miner/hash_pool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kyv::miner {
namespace {

using std::chrono::microseconds;

// Posts from several threads, in bursts and with pauses on both sides of the
// pollers' linger, so that posts meet spinning, timer-polling and sleeping
// threads: every task runs, none waits for a later post to be noticed.
TEST(TaskThreads, EveryPostRunsWhateverTheIdleThreadsAreDoing) {
  const TaskThreads::Config configs[] = {
      {},                                                                   // sleep at once
      {true, 1, 2, microseconds(20), microseconds(100), microseconds(2000)},  // poll, then sleep
  };
  for (const auto& config : configs) {
    std::mutex mu;
    std::condition_variable cv;
    int ran = 0;
    constexpr int kPosters = 3, kBursts = 12, kPerBurst = 5;
    {
      TaskThreads threads(4, config);
      std::vector<std::thread> posters;
      for (int p = 0; p < kPosters; ++p) {
        posters.emplace_back([&, p] {
          for (int b = 0; b < kBursts; ++b) {
            for (int i = 0; i < kPerBurst; ++i) {
              threads.Post([&] {
                std::lock_guard lock(mu);
                ++ran;
                cv.notify_all();
              });
            }
            std::this_thread::sleep_for(microseconds(((b + p) % 4) * 1500));
            if (b % 5 == 0) threads.Prime();
          }
        });
      }
      for (auto& t : posters) t.join();
      std::unique_lock lock(mu);
      // Each task must run without waiting for the destructor's final drain.
      EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return ran == kPosters * kBursts * kPerBurst; }))
          << ran;
    }
    EXPECT_EQ(ran, kPosters * kBursts * kPerBurst);
  }
}

TEST(TaskThreads, GrowToAddsThreadsThatTakeWork) {
  TaskThreads threads(1, {});
  threads.GrowTo(3);
  EXPECT_EQ(threads.threads(), 3u);
  // Three tasks that each wait for the others: they finish only if three
  // threads run them at once.
  std::atomic<int> arrived{0};
  std::atomic<int> finished{0};
  for (int i = 0; i < 3; ++i) {
    threads.Post([&] {
      ++arrived;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (arrived.load() < 3 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
      ++finished;
    });
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (finished.load() < 3 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(microseconds(500));
  EXPECT_EQ(arrived.load(), 3);
}

// cpu_worker_task_count: 0 or less is one thread per processor; more than
// four per processor is cut to four per processor, with a warning.
TEST(HashingThreads, CountIsClampedToFourPerProcessor) {
  const struct {
    int64_t requested;
    unsigned processors, threads;
    bool warned;
  } cases[] = {{4, 8, 4, false},      {0, 8, 8, false},    {-3, 8, 8, false}, {32, 8, 32, false},
               {33, 8, 32, true},     {100000, 8, 32, true}, {INT64_MAX, 2, 8, true}, {5, 0, 4, true},
               {0, 0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.requested) + " on " + std::to_string(c.processors));
    std::string warning;
    EXPECT_EQ(HashingThreadCount(c.requested, c.processors, warning), c.threads);
    if (c.warned) {
      EXPECT_EQ(warning, "cpu_worker_task_count " + std::to_string(c.requested) +
                             " is more than 4 per processor; using " + std::to_string(c.threads) + " hashing threads");
    } else {
      EXPECT_EQ(warning, "");
    }
  }
}

}  // namespace
}  // namespace kyv::miner
