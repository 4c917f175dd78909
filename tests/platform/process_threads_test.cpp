// Child processes used from several threads: kill racing wait, several
// waiters, and children started at the same time from two threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "child_fixture.h"
#include "kyv/platform/delimited_reader.h"
#include "kyv/platform/process.h"
#include "start_gate.h"

namespace kyv::platform {
namespace {

using testing::StartChild;

TEST(ProcessThreads, KillRacingWaitNeverFailsOtherwise) {
  for (int round = 0; round < 150; ++round) {
    // Children that exit at once, after a moment, or only when killed, so the
    // kill lands before, during and after the exit.
    const std::string sleep = std::to_string(round % 3 == 2 ? 60000 : round % 3);
    testing::RunningChild child = StartChild({"--sleep-ms", sleep});
    ASSERT_TRUE(child.process);
    testing::StartGate start(2);
    Result<int> waited{Fail("not run")};
    Status killed;
    std::thread waiter([&] {
      start.ArriveAndWait();
      waited = child.process->Wait();
    });
    std::thread killer([&] {
      start.ArriveAndWait();
      killed = child.process->Kill();
    });
    waiter.join();
    killer.join();
    ASSERT_TRUE(waited.ok()) << waited.message();
    EXPECT_TRUE(*waited == 0 || *waited == kKilledExitCode) << *waited;
    if (!killed.ok()) {
      EXPECT_EQ(killed.message(), "process has already exited");
      EXPECT_EQ(*waited, 0);  // nobody killed it, so it ended by itself
    }
    if (round % 3 == 2 && !killed.ok()) ADD_FAILURE() << "a sleeping child could not be killed";
    EXPECT_FALSE(child.process->Kill().ok());
  }
}

TEST(ProcessThreads, SeveralWaitersAllReturn) {
  testing::RunningChild child = StartChild({"--sleep-ms", "50", "--exit", "4"});
  ASSERT_TRUE(child.process);
  std::vector<int> codes(4, -1);
  std::vector<std::thread> waiters;
  for (int& code : codes) {
    waiters.emplace_back([&child, &code] { code = *child.process->Wait(); });
  }
  for (std::thread& t : waiters) t.join();
  EXPECT_EQ(codes, std::vector<int>(4, 4));
}

// Each reader must see the end of its stream as soon as its own child exits,
// while the other child, started at the same moment by another thread, still
// runs: no child may hold a copy of the other's pipe ends.
TEST(ProcessThreads, SimultaneousChildrenDoNotHoldEachOthersPipes) {
  for (int round = 0; round < 20; ++round) {
    testing::StartGate start(2);
    testing::RunningChild shortLived;
    testing::RunningChild longLived;
    std::thread a([&] {
      start.ArriveAndWait();
      shortLived = StartChild({"--out", "short\n", "--sleep-ms", "5"});
    });
    std::thread b([&] {
      start.ArriveAndWait();
      longLived = StartChild({"--out", "long\n", "--sleep-ms", "20000"});
    });
    a.join();
    b.join();
    ASSERT_TRUE(shortLived.process && longLived.process);

    DelimitedReader reader(shortLived.out);
    EXPECT_EQ(reader.ReadUntil('\n').data, "short\n");
    EXPECT_EQ(reader.ReadUntil('\n').kind, ReadPiece::Kind::EndOfStream);
    EXPECT_EQ(*shortLived.process->Wait(), 0);

    // The long-lived child was still running when that end of stream came.
    ASSERT_TRUE(longLived.process->Kill().ok());
    EXPECT_EQ(*longLived.process->Wait(), kKilledExitCode);
  }
}

}  // namespace
}  // namespace kyv::platform
