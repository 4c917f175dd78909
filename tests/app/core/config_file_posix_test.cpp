// config.yaml as something other than a plain file of its owner's: a FIFO,
// a link to a device, a file nobody may read. Loading refuses the first two
// at once (start-up then writes the defaults), and a save leaves a file that
// its owner can read and write again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "config/config.h"
#include "config/load.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::config {
namespace {

TEST(ConfigFilePosix, FifoAndDeviceAreFailedLoadsWithoutWaiting) {
  kyv::testing::TempFolder dir;
  const std::string fifo = (dir / "fifo.yaml");
  const std::string zero = (dir / "zero.yaml");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  for (const std::string& path : {fifo, zero}) {
    SCOPED_TRACE(path);
    Config config;
    auto loading = std::async(std::launch::async, [&] { return LoadConfigFromFile(path, config); });
    if (loading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // lets a blocked open go on
      if (writer >= 0) ::close(writer);
      ADD_FAILURE() << "the load waits";
    }
    EXPECT_EQ(loading.get().message(), path + ": not a regular file");
    EXPECT_TRUE(config.Url.empty());
  }
}

TEST(ConfigFilePosix, SaveOverAFileOfModeZeroLeavesItReadable) {
  kyv::testing::TempFolder dir;
  const std::string path = (dir / "config.yaml");
  Config defaults;
  defaults.SetDefaults();
  ASSERT_TRUE(defaults.SaveTo(path).ok());
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  ASSERT_TRUE(defaults.SaveTo(path).ok());
  struct stat info{};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0600, 0600u);
  Config loaded;
  EXPECT_TRUE(LoadConfigFromFile(path, loaded).ok());
  EXPECT_EQ(loaded.Url, defaults.Url);
}

}  // namespace
}  // namespace kyv::config
