// A settings file that is a FIFO or a link to a device is refused at once
// with a message naming it, instead of waiting for a writer or reading
// without end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "kyv/miner/settings.h"
#include "plot_fixture.h"

namespace kyv::miner {
namespace {

TEST(SettingsPosix, FifoAndDeviceAreRefusedWithoutWaiting) {
  testing::TempFolder dir("settings-special");
  const std::string fifo = dir / "fifo.yaml";
  const std::string zero = dir / "zero.yaml";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  for (const std::string& path : {fifo, zero}) {
    SCOPED_TRACE(path);
    auto loading = std::async(std::launch::async, [&] { return LoadSettings(path); });
    if (loading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // lets a blocked open go on
      if (writer >= 0) ::close(writer);
      ADD_FAILURE() << "the load waits";
    }
    const auto settings = loading.get();
    ASSERT_FALSE(settings.ok());
    EXPECT_EQ(settings.message(), "cannot read settings file " + path + ": not a regular file");
  }
}

}  // namespace
}  // namespace kyv::miner
