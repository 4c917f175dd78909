// kyv-plot as a program on what only POSIX systems have: FIFOs and devices.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "kyv/testing/child_program.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::plotter {
namespace {

namespace fs = std::filesystem;
using kyv::testing::ChildProgram;
using kyv::testing::TempFolder;

const std::string kPlot = KYV_PLOT_BIN;

// The checker refuses what is not a regular file, a FIFO without waiting
// for its writer and a device behind a link without reading it: one line
// each and exit status 1.
TEST(KyvPlot, CheckRefusesWhatIsNotARegularFileWithoutWaiting) {
  TempFolder dir;
  const std::string fifo = dir / "1_0_4";
  const std::string folder = dir / "1_0_8";
  const std::string device = dir / "1_0_16";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directory(folder);
  fs::create_symlink("/dev/zero", device);
  ChildProgram check(kPlot, {"-check", fifo, folder, device});
  ASSERT_TRUE(check.process);
  if (!check.WaitForOut([](const ChildProgram::Lines& lines) { return lines.size() == 3; },
                        std::chrono::seconds(10))) {
    ADD_FAILURE() << "the checker waits on the FIFO";
    // Let a blocked open go on, so that the child ends.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    check.Kill();
  }
  const kyv::testing::ProgramResult r = check.Wait();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, fifo + ": not a regular file, not checked\n" + folder + ": not a regular file, not checked\n" +
                       device + ": not a regular file, not checked\n");
}

}  // namespace
}  // namespace kyv::plotter
