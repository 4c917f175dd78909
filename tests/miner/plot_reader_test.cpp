/*
 * Checks positioned reads of a plot file through `PlotReader`, using a file whose content can be
 * computed from the offset. `WriteFile` lays the pattern down, the tests read aligned windows back
 * and compare each byte with `ByteAt`. One test shares a reader between threads, the other reads
 * across the end of the file and opens a path that does not exist.
 */
#include "kyv/miner/plot_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

#include "plot_fixture.h"

namespace kyv::miner {
namespace {

// The value depends on the offset alone, so a thread can check a window without a copy of the
// file, and data from a wrong offset shows up. For example, offset 0 gives 0, offset 1 gives 187
// and offset 2 gives 119.
uint8_t ByteAt(uint64_t i) { return static_cast<uint8_t>((i * 2654435761u) >> 13); }

// A file whose size is not a multiple of the alignment, so the last window
// runs past its end.
constexpr uint64_t kFileBytes = 64 * kDirectAlignment + 100;

std::string WriteFile(const testing::TempFolder& dir) {
  std::vector<char> bytes(kFileBytes);
  for (uint64_t i = 0; i < kFileBytes; ++i) bytes[i] = static_cast<char>(ByteAt(i));
  const std::string path = dir / "data";
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// Several threads read through one open file at once, as a drive's reads in
// flight do; every window gets its own bytes.
TEST(PlotReader, ConcurrentAlignedReadsGetTheirOwnBytes) {
  testing::TempFolder dir("reader");
  auto reader = PlotReader::Open(WriteFile(dir), true);
  ASSERT_TRUE(reader.ok()) << reader.message();
  constexpr unsigned kThreads = 4;
  // One slot per thread, so the threads need no lock; the slots are read only after the joins. An
  // empty string means that the thread found no fault.
  std::vector<std::string> faults(kThreads);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      AlignedBuffer buf = AllocateAligned(4 * kDirectAlignment);
      // Thread 1 takes windows 1, 5, 9 and so on up to 57. A window is four blocks long, so it
      // overlaps windows of the other threads. The last one, 59, covers blocks 59 to 62 and so
      // still lies wholly inside the file.
      for (uint64_t w = t; w < 60; w += kThreads) {
        const uint64_t offset = w * kDirectAlignment;
        const Status st = (*reader)->Read(offset, buf.get(), 4 * kDirectAlignment, 4 * kDirectAlignment);
        if (!st) {
          faults[t] = st.message();
          return;
        }
        for (uint64_t i = 0; i < 4 * kDirectAlignment; ++i)
          if (buf[i] != ByteAt(offset + i)) {
            faults[t] = "wrong byte at " + std::to_string(offset + i);
            return;
          }
      }
    });
  }
  for (auto& th : threads) th.join();
  for (const auto& f : faults) EXPECT_EQ(f, "");
}

TEST(PlotReader, WindowPastTheEndNeedsOnlyWhatTheFileHolds) {
  testing::TempFolder dir("reader-end");
  const std::string path = WriteFile(dir);
  auto reader = PlotReader::Open(path, true);
  ASSERT_TRUE(reader.ok()) << reader.message();
  const uint64_t offset = 63 * kDirectAlignment;
  const size_t there = static_cast<size_t>(kFileBytes - offset);  // one block and 100 bytes
  AlignedBuffer buf = AllocateAligned(4 * kDirectAlignment);
  // The third argument is the window's length, the fourth how many bytes must arrive. Here the
  // window reaches almost three blocks past the end, yet the read succeeds because the file holds
  // all that is required.
  const Status ok = (*reader)->Read(offset, buf.get(), 4 * kDirectAlignment, there);
  ASSERT_TRUE(ok.ok()) << ok.message();
  for (size_t i = 0; i < there; ++i) ASSERT_EQ(buf[i], ByteAt(offset + i)) << i;

  // Asking for one byte more than the file holds turns the same read into an error, which has to
  // name the file.
  const Status shortRead = (*reader)->Read(offset, buf.get(), 4 * kDirectAlignment, there + 1);
  ASSERT_FALSE(shortRead.ok());
  EXPECT_NE(shortRead.message().find(path), std::string::npos) << shortRead.message();

  auto missing = PlotReader::Open(dir / "missing", true);
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.message().find("missing"), std::string::npos) << missing.message();
}

}  // namespace
}  // namespace kyv::miner
