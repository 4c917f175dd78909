// The queue of plots over several folders: sizes, order, following start
// nonces, a lowered capacity, lost space, a stop and resume mid-queue and
// failing folders.
#include "core/plot_queue.h"

#include <gtest/gtest.h>

#include <map>

#include "config/config.h"
#include "core/plot_failure_text.h"

namespace kyv::gui {
namespace {

using poc::PlotFailure;

constexpr uint64_t kGiB = uint64_t{1} << 30;
constexpr int64_t kPerUnit = 4096;

// Free bytes per folder, changeable while the queue runs; folders not
// listed do not exist.
struct Disks {
  std::map<std::string, uint64_t> free;
  FreeSpaceSource Source() {
    return [this](const std::string& path) { return free.count(path) ? free.at(path) : 0; };
  }
  std::function<bool(const std::string&)> Exists() {
    return [this](const std::string& path) { return free.count(path) != 0; };
  }
};

PlotSettings Settings() { return {0, 8, 123, 4}; }

struct Planned {
  std::string folder;
  int64_t start, nonces;
  bool operator==(const Planned&) const = default;
};

// Runs the queue to its end, every plot written unless `fails` names its
// folder (the plotter's failure kind).
std::vector<Planned> RunAll(PlotQueue& queue, Disks& disks, std::map<std::string, PlotFailure> fails = {}) {
  std::vector<Planned> plots;
  int64_t draw = 1000;
  while (!queue.Done()) {
    const auto step = queue.Begin(disks.Source(), disks.Exists(), [&draw] { return draw++; });
    if (!step.plot) continue;
    plots.push_back({step.plot->filePath, step.plot->startNonce, step.plot->nonceNum});
    EXPECT_EQ(step.plot->accountId, 123u);
    EXPECT_EQ(step.plot->cacheSize, 8u);
    EXPECT_EQ(step.plot->threads, 4);
    if (fails.count(step.plot->filePath)) {
      queue.Failed(fails.at(step.plot->filePath));
    } else {
      queue.Written();
    }
  }
  return plots;
}

TEST(PlotQueue, EachFolderItsWholeFreeSpaceInOrderWithFollowingStartNonces) {
  Disks disks{{{"C", 3 * kGiB + kGiB / 2}, {"A", 1 * kGiB + kFreeSpaceReserve}, {"B", 2 * kGiB + kFreeSpaceReserve}}};
  // The picker's proposal: the sum of the folders' whole free GiB, 3 + 1 + 2.
  PlotQueue queue({"C", "A", "B"}, 6, Settings(), kPerUnit);
  EXPECT_EQ(RunAll(queue, disks), (std::vector<Planned>{{"C", 1000, 3 * kPerUnit},
                                                       {"A", 1000 + 3 * kPerUnit, kPerUnit},
                                                       {"B", 1000 + 4 * kPerUnit, 2 * kPerUnit}}));
  EXPECT_EQ(queue.written(), 3u);
  EXPECT_TRUE(queue.failures().empty());
}

TEST(PlotQueue, LoweredCapacityFillsTheFoldersInOrderUntilTheTotal) {
  Disks disks{{{"A", 4 * kGiB}, {"B", 4 * kGiB}, {"C", 4 * kGiB}}};
  PlotQueue queue({"A", "B", "C"}, 5, Settings(), kPerUnit);
  EXPECT_EQ(RunAll(queue, disks),
            (std::vector<Planned>{{"A", 1000, 3 * kPerUnit}, {"B", 1000 + 3 * kPerUnit, 2 * kPerUnit}}));
  EXPECT_EQ(queue.position(), 2u);  // C never had its turn
  EXPECT_TRUE(queue.Done());
}

TEST(PlotQueue, AFolderThatLostSpaceGetsWhatItHasThen) {
  Disks disks{{{"A", 2 * kGiB + kFreeSpaceReserve}, {"B", 5 * kGiB + kFreeSpaceReserve}}};
  PlotQueue queue({"A", "B"}, 7, Settings(), kPerUnit);
  auto first = queue.Begin(disks.Source(), disks.Exists(), [] { return int64_t{0}; });
  ASSERT_TRUE(first.plot);
  EXPECT_EQ(first.plot->nonceNum, 2 * kPerUnit);
  disks.free["B"] = 1 * kGiB + kFreeSpaceReserve;  // filled by something else meanwhile
  queue.Written();
  auto second = queue.Begin(disks.Source(), disks.Exists(), [] { return int64_t{99}; });
  ASSERT_TRUE(second.plot);
  EXPECT_EQ(second.plot->nonceNum, kPerUnit);
  EXPECT_EQ(second.plot->startNonce, 2 * kPerUnit);  // drawn once, for the first
}

TEST(PlotQueue, StopAndResumeMidQueue) {
  Disks disks{{{"A", 2 * kGiB}, {"B", 2 * kGiB}, {"C", 2 * kGiB}}};
  PlotQueue queue({"A", "B", "C"}, 3, Settings(), kPerUnit);
  int64_t draw = 500;
  const auto next = [&] { return queue.Begin(disks.Source(), disks.Exists(), [&draw] { return draw++; }); };
  ASSERT_TRUE(next().plot);
  queue.Written();
  const auto b = next();
  ASSERT_TRUE(b.plot);
  // Stopped: no outcome. The next start gives the same plot, even when the
  // folder's free space has changed with what the plotter allocated.
  disks.free["B"] = kFreeSpaceReserve;
  const auto again = next();
  ASSERT_TRUE(again.plot);
  EXPECT_EQ(again.plot->filePath, "B");
  EXPECT_EQ(again.plot->startNonce, b.plot->startNonce);
  EXPECT_EQ(again.plot->nonceNum, b.plot->nonceNum);
  EXPECT_EQ(queue.position(), 1u);
  queue.Written();
  const auto c = next();
  ASSERT_TRUE(c.plot);
  EXPECT_EQ(c.plot->filePath, "C");
  EXPECT_EQ(c.plot->startNonce, 500 + 2 * kPerUnit);
  queue.Written();
  EXPECT_TRUE(queue.Done());
  EXPECT_EQ(queue.written(), 3u);
}

// A missing or full folder, or one whose plotter fails, is passed over with
// its kind; the start nonces go on from the last plot written.
TEST(PlotQueue, FailingFoldersArePassedOver) {
  Disks disks{{{"A", 1 * kGiB + kFreeSpaceReserve},
               {"full", kFreeSpaceReserve + kGiB - 1},
               {"locked", 1 * kGiB + kFreeSpaceReserve},
               {"D", 1 * kGiB + kFreeSpaceReserve}}};
  PlotQueue queue({"A", "gone", "full", "locked", "D"}, 10, Settings(), kPerUnit);
  EXPECT_EQ(RunAll(queue, disks, {{"locked", PlotFailure::kLocked}}),
            (std::vector<Planned>{{"A", 1000, kPerUnit}, {"locked", 1000 + kPerUnit, kPerUnit},
                                  {"D", 1000 + kPerUnit, kPerUnit}}));
  ASSERT_EQ(queue.failures().size(), 3u);
  EXPECT_EQ(queue.failures()[0].folder, "gone");
  EXPECT_EQ(queue.failures()[0].kind, PlotFailure::kFolderMissing);
  EXPECT_EQ(queue.failures()[1].folder, "full");
  EXPECT_EQ(queue.failures()[1].kind, PlotFailure::kNoSpace);
  EXPECT_EQ(queue.failures()[2].folder, "locked");
  EXPECT_EQ(queue.failures()[2].kind, PlotFailure::kLocked);
  EXPECT_EQ(queue.written(), 2u);

  config::CurrentConfig().Language.Set("cn");
  EXPECT_EQ(QueueEndText(2, {"gone", "full", "locked"}), "已写入2个P盘文件，失败的目录：gone; full; locked");
  config::CurrentConfig().Language.Set("en");
  EXPECT_EQ(QueueEndText(2, {"gone", "full", "locked"}), "2 plot files written, folders that failed: gone;\nfull; locked");
  config::CurrentConfig().Language.Set("");
}

TEST(PlotQueue, PlaceAndFolderTexts) {
  EXPECT_EQ(QueuePlace(1, 3), "(2/3) ");
  EXPECT_EQ(JoinFolders({"D:\\盘 1", "E:\\p"}, "; "), "D:\\盘 1; E:\\p");
  EXPECT_EQ(FittingCapacity(kFreeSpaceReserve - 1), 0u);
  EXPECT_EQ(FittingCapacity(kFreeSpaceReserve + 2 * kGiB), 2u);
  EXPECT_EQ(FittingCapacity(kFreeSpaceReserve + 2 * kGiB - 1), 1u);
}

}  // namespace
}  // namespace kyv::gui
