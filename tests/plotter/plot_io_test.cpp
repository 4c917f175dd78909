// The plotter's file-system layer on the platform at hand (this file uses
// only std::filesystem, so it also runs in the Windows build): writes at
// offsets into a preallocated file, the small progress record, path kinds,
// and a whole plot job with the real generator, resumed after a stop,
// checked against the generator's own output.
#include <atomic>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kyv/plotter/cpu_producer.h"
#include "kyv/plotter/run_plot.h"
#include "kyv/poc/nonce.h"
#include "kyv/poc/plot_file.h"
#include "kyv/testing/temp_folder.h"
#include "plot_io.h"
#include "plot_lock.h"

namespace kyv::plotter {
namespace {

namespace fs = std::filesystem;
using kyv::testing::TempFolder;

// The Windows build's tests run under wine, which allocates no space ahead.
#ifdef KYV_TEST_NO_ALLOCATION
constexpr bool kCanAllocate = false;
#else
constexpr bool kCanAllocate = true;
#endif

std::string ReadBytes(const std::string& path) {
  std::ifstream in(fs::u8path(path), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(PlotIo, WritesAtOffsetsIntoAPreallocatedFile) {
  TempFolder dir;
  auto folder = PlotFolder::Open(dir.path());
  ASSERT_TRUE(folder.ok()) << folder.message();
  const std::string name = poc::UnfinishedPlotFileName({42, 0, 4});
  const std::string path = folder->PathOf(name);
  const uint64_t size = 1 << 20;
  {
    auto file = folder->OpenFile(name);
    ASSERT_TRUE(file.ok()) << file.message();
    ASSERT_TRUE((*file)->Preallocate(size).ok());
    const std::string tail(4096, 'b'), head(100, 'a');
    // Far end first, as the first batch of a plot writes.
    ASSERT_TRUE((*file)->WriteAt(reinterpret_cast<const uint8_t*>(tail.data()), tail.size(), size - 4096).ok());
    ASSERT_TRUE((*file)->WriteAt(reinterpret_cast<const uint8_t*>(head.data()), head.size(), 0).ok());
    ASSERT_TRUE((*file)->Sync().ok());
    ASSERT_TRUE((*file)->Close().ok());
  }
  if (kCanAllocate) {
    EXPECT_GE(folder->AllocatedBytes(name), size);
  }
  const std::string data = ReadBytes(path);
  ASSERT_EQ(data.size(), size);
  EXPECT_EQ(data.substr(0, 100), std::string(100, 'a'));
  EXPECT_EQ(data.substr(size - 4096), std::string(4096, 'b'));

  // Opening again keeps what is there (resuming never truncates).
  {
    auto file = folder->OpenFile(name);
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE((*file)->Preallocate(size).ok());
    ASSERT_TRUE((*file)->Close().ok());
  }
  EXPECT_EQ(ReadBytes(path).substr(0, 100), std::string(100, 'a'));

  ASSERT_TRUE(folder->Rename(name, "42_0_4").ok());
  EXPECT_EQ(folder->Kind(name), EntryKind::kMissing);
  EXPECT_EQ(folder->Kind("42_0_4"), EntryKind::kFile);
  // The rename never replaces.
  std::ofstream(fs::u8path(path)) << "another";
  EXPECT_FALSE(folder->Rename(name, "42_0_4").ok());
  EXPECT_EQ(ReadBytes(folder->PathOf("42_0_4")).size(), size);
  ASSERT_TRUE(folder->Remove(name).ok());
  EXPECT_EQ(GetPathKind(dir.path()), PathKind::kDirectory);
  EXPECT_TRUE(IsWritableDirectory(dir.path()));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "the write probe must leave nothing behind";
}

TEST(PlotIo, SmallRecordIsReplacedWholeAndRemoved) {
  TempFolder dir;
  auto folder = PlotFolder::Open(dir.path());
  ASSERT_TRUE(folder.ok()) << folder.message();
  const std::string record = poc::ProgressRecordFileName({42, 0, 4});
  ASSERT_TRUE(folder->ReplaceSmallFile(record, "first, longer text\n").ok());
  ASSERT_TRUE(folder->ReplaceSmallFile(record, "second\n").ok());
  auto text = folder->ReadSmallFile(record, 100);
  ASSERT_TRUE(text.ok()) << text.message();
  EXPECT_EQ(*text, "second\n");
  EXPECT_FALSE(folder->ReadSmallFile(record, 6).ok()) << "a record larger than the limit is not read";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "no temporary file is left beside the record";
  ASSERT_TRUE(folder->Remove(record).ok());
  EXPECT_TRUE(folder->Remove(record).ok()) << "removing a missing file is not an error";
  EXPECT_EQ(folder->Kind(record), EntryKind::kMissing);
  EXPECT_EQ(folder->Kind("missing"), EntryKind::kMissing);
  EXPECT_FALSE(PlotFolder::Open(dir / "missing").ok());
}

// Links planted in the folder, and the calls that meet them: the opens for
// writing and reading refuse them, the rename does not replace one, the
// record replaces one and removing takes the link itself; the target
// outside is never touched. Skipped where links cannot be made (wine's
// CreateSymbolicLinkW makes none).
TEST(PlotIo, NoCallWritesThroughALink) {
  TempFolder dir;
  TempFolder outside("outside");
  const std::string target = outside / "target";
  std::ofstream(fs::u8path(target)) << "the user's own file";
  std::error_code error;
  for (const char* name : {"file.plotting", "dangling", "42_0_4", "42_0_4.progress", "removed"})
    fs::create_symlink(fs::u8path(std::string(name) == "dangling" ? outside / "absent" : target),
                       fs::u8path(dir / name), error);
  if (error || !fs::is_symlink(fs::u8path(dir / "file.plotting"))) GTEST_SKIP() << "no links on this system";
  auto folder = PlotFolder::Open(dir.path());
  ASSERT_TRUE(folder.ok()) << folder.message();
  EXPECT_EQ(folder->Kind("file.plotting"), EntryKind::kLink);
  EXPECT_EQ(folder->Kind("dangling"), EntryKind::kLink);
  EXPECT_EQ(folder->AllocatedBytes("file.plotting"), 0u);

  const std::string refusal = "a link stands where a plot file goes, not writing through it: ";
  for (const char* name : {"file.plotting", "dangling"}) {
    auto file = folder->OpenFile(name);
    ASSERT_FALSE(file.ok()) << name;
    EXPECT_EQ(file.error().code, kLinkInTheWay) << name;
    EXPECT_EQ(file.message(), refusal + folder->PathOf(name));
    auto locked = LockPlotFile(*folder, name);
    ASSERT_FALSE(locked.ok()) << name;
    EXPECT_EQ(locked.message(), refusal + folder->PathOf(name));
    EXPECT_EQ(folder->ReadSmallFile(name, 100).error().code, kLinkInTheWay) << name;
  }
  std::ofstream(fs::u8path(dir / "new.plotting")) << "plot";
  EXPECT_FALSE(folder->Rename("new.plotting", "42_0_4").ok());
  EXPECT_TRUE(fs::is_symlink(fs::u8path(dir / "42_0_4")));
  ASSERT_TRUE(folder->ReplaceSmallFile("42_0_4.progress", "record\n").ok());
  EXPECT_FALSE(fs::is_symlink(fs::u8path(dir / "42_0_4.progress")));
  EXPECT_EQ(*folder->ReadSmallFile("42_0_4.progress", 100), "record\n");
  ASSERT_TRUE(folder->Remove("removed").ok());
  EXPECT_EQ(folder->Kind("removed"), EntryKind::kMissing);

  EXPECT_EQ(ReadBytes(target), "the user's own file");
  EXPECT_FALSE(fs::exists(fs::u8path(outside / "absent")));
}

// Stops the job by failing the producer's second call, as a kill between
// batches would leave it.
class StopAfterOneBatch final : public NonceProducer {
 public:
  explicit StopAfterOneBatch(NonceProducer& inner) : inner_(inner) {}
  uint64_t WorkingBytes() const override { return inner_.WorkingBytes(); }
  size_t BatchMultiple() const override { return inner_.BatchMultiple(); }
  Status Produce(uint64_t account, uint64_t start, size_t count, const BatchBuffer& batch,
                 std::atomic<uint64_t>& done) override {
    if (++calls_ == 2) return Fail("stopped");
    return inner_.Produce(account, start, count, batch, done);
  }

 private:
  NonceProducer& inner_;
  int calls_ = 0;
};

TEST(PlotIo, PlotJobResumedAfterAStopMatchesTheGenerator) {
  TempFolder dir;
  PlotOptions options;
  options.account = 11424087411148401423ull;
  options.start = 7;
  options.nonces = 40;
  options.threads = 2;
  options.path = dir.path();
  CpuNonceProducer producer(options.threads);
  // Two buffers of a few nonces each beside the hashing scratch: several batches.
  options.memBytes = producer.WorkingBytes() + 2 * 12 * poc::kNonceSize;
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  {
    StopAfterOneBatch stopping(producer);
    Status stopped = RunPlot(options, stopping, out);
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.message(), "stopped");
  }
  EXPECT_EQ(GetPathKind(dir / "11424087411148401423_7_40"), PathKind::kMissing);
  Status done = RunPlot(options, producer, out);
  std::fclose(out);
  ASSERT_TRUE(done.ok()) << done.message();

  std::vector<uint8_t> expected(poc::PlotFileSize(options.nonces));
  poc::GenerateNonces(options.account, options.start, options.nonces, expected.data(),
                      poc::ScoopMajor(options.nonces));
  const std::string data = ReadBytes(dir / "11424087411148401423_7_40");
  ASSERT_EQ(data.size(), expected.size());
  EXPECT_EQ(std::memcmp(data.data(), expected.data(), expected.size()), 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "only the finished plot is left";
}

// Batches queued before the first is collected: each comes back in order
// and equal to the generator's, with groups cut short at a batch's end; an
// abandoned queue leaves the producer ready for the next batch.
TEST(PlotIo, CpuProducerFillsQueuedBatchesInOrder) {
  CpuNonceProducer producer(3);
  const size_t group = poc::NonceWorkspace::GroupLanes();
  const uint64_t account = 7009665667967103287ull;
  struct Batch {
    uint64_t start;
    size_t count, stride;
  };
  const Batch batches[] = {{100, 5, 8}, {105, group + 3, group + 3}, {900, 1, 2}};
  std::vector<std::vector<uint8_t>> buffers;
  std::atomic<uint64_t> done{0};
  for (const Batch& b : batches) {
    buffers.emplace_back(b.stride * poc::kNonceSize, 0xEE);
    producer.Submit(BatchJob{account, b.start, b.count, BatchBuffer{buffers.back().data(), b.stride}, &done});
  }
  for (size_t i = 0; i < std::size(batches); ++i) {
    ASSERT_TRUE(producer.WaitOldest().ok());
    const Batch& b = batches[i];
    std::vector<uint8_t> expected(b.stride * poc::kNonceSize, 0xEE);
    poc::GenerateNonces(account, b.start, b.count, expected.data(), poc::ScoopMajor(b.stride));
    EXPECT_TRUE(buffers[i] == expected) << "batch " << i;
  }
  EXPECT_EQ(done.load(), 5 + group + 3 + 1);

  std::vector<uint8_t> big(8 * group * poc::kNonceSize);
  for (int i = 0; i < 2; ++i)
    producer.Submit(BatchJob{account, 0, 4 * group, BatchBuffer{big.data() + i * 4 * group * poc::kNonceSize,
                                                                  4 * group}, &done});
  producer.Abandon();
  std::vector<uint8_t> one(poc::kNonceSize), expected(poc::kNonceSize);
  ASSERT_TRUE(producer.Produce(account, 5, 1, BatchBuffer{one.data(), 1}, done).ok());
  poc::GenerateNonce(account, 5, expected.data());
  EXPECT_TRUE(one == expected);
}

}  // namespace
}  // namespace kyv::plotter
