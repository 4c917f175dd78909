// The plotter's lock on the file it writes and the checker's direct reads,
// on the platform at hand (std::filesystem only, so it also runs in the
// Windows build): a second lock is refused until the first is gone, the
// locked file stays writable through the plotter's own handle, and aligned
// reads return the file's bytes and fail past its end.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "kyv/poc/plot_file.h"

#include "direct_read.h"
#include "plot_io.h"
#include "kyv/testing/temp_folder.h"
#include "plot_lock.h"

namespace kyv::plotter {
namespace {

namespace fs = std::filesystem;

using kyv::testing::TempFolder;

TEST(PlotLock, SecondLockIsRefusedAndTheFileStaysWritable) {
  TempFolder dir;
  auto folder = PlotFolder::Open(dir.path());
  ASSERT_TRUE(folder.ok()) << folder.message();
  const std::string name = poc::UnfinishedPlotFileName({1, 0, 4});
  const std::string path = folder->PathOf(name);
  auto first = LockPlotFile(*folder, name);
  ASSERT_TRUE(first.ok()) << first.message();
  EXPECT_TRUE(first->created);
  auto second = LockPlotFile(*folder, name);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().code, kPlotLocked);
  EXPECT_EQ(second.message(), "another plotter is writing " + path);

  // The holder writes through a handle of its own, as the plot job does.
  auto file = folder->OpenFile(name);
  ASSERT_TRUE(file.ok()) << file.message();
  const std::string bytes(8192, 'k');
  ASSERT_TRUE((*file)->WriteAt(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0).ok());
  ASSERT_TRUE((*file)->Close().ok());

  first->lock.reset();
  auto again = LockPlotFile(*folder, name);
  ASSERT_TRUE(again.ok()) << again.message();
  EXPECT_FALSE(again->created);
  EXPECT_EQ(fs::file_size(fs::u8path(path)), 8192u);
}

TEST(DirectRead, AlignedReadsReturnTheBytesAndStopAtTheEnd) {
  TempFolder dir;
  const std::string path = dir / "data";
  std::string bytes(3 * kDirectAlign, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
  std::ofstream(fs::u8path(path), std::ios::binary) << bytes;
  auto reader = OpenDirectReader(path);
  ASSERT_TRUE(reader.ok()) << reader.message();
  EXPECT_EQ((*reader)->Size(), bytes.size());
  auto* buffer = static_cast<uint8_t*>(::operator new[](2 * kDirectAlign, std::align_val_t{kDirectAlign}));
  ASSERT_TRUE((*reader)->ReadAt(buffer, 2 * kDirectAlign, kDirectAlign).ok());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 2 * kDirectAlign), bytes.substr(kDirectAlign));
  const Status past = (*reader)->ReadAt(buffer, 2 * kDirectAlign, 2 * kDirectAlign);
  EXPECT_FALSE(past.ok());
  EXPECT_NE(past.message().find(path), std::string::npos) << past.message();
  ::operator delete[](buffer, std::align_val_t{kDirectAlign});

  EXPECT_FALSE(OpenDirectReader(dir / "missing").ok());
}

}  // namespace
}  // namespace kyv::plotter
