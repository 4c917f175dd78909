// The settings load of start-up: a config.yaml that fails to load is kept
// aside, under a name that no older kept file has, before the defaults are
// written; the returned notice says where it went.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/config.h"
#include "main/startup.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::app {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(dir_.path());
    config::CurrentConfig() = config::Config{};
  }
  void TearDown() override {
    config::CurrentConfig() = config::Config{};
    fs::current_path(previous_);
  }

  static std::string DefaultsWith(const std::vector<std::string>& dirs, const std::string& language) {
    config::Config expected;
    expected.SetDefaults();
    expected.PlotDirs = dirs;
    expected.Language.Set(language);
    return config::ConfigToYaml(expected);
  }

  kyv::testing::TempFolder dir_;
  fs::path previous_;
};

TEST_F(StartupTest, AFileThatFailsToLoadIsKeptAsideBeforeTheDefaultsAreWritten) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919 + 13) % 256);
  const std::string oversize = "url: http://mine:1\n#" + std::string((1 << 20) - 20, 'x') + "\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::string written;  // config.yaml afterwards
    const char* notice;   // what the notice says in English
  } cases[] = {
      {"bad YAML", "plot_dirs: [/a\nurl: http://mine:1\n", DefaultsWith({}, "en"),
       "The settings file could not be read; the defaults are in use.\nThe old file was renamed to: config.yaml.bad"},
      {"wrong types", "plot_dirs: [/a]\nurl: http://mine:1\ncpu_worker_task_count: four\nlanguage: en\n",
       DefaultsWith({"/a"}, "en"), "config.yaml.bad"},
      {"binary", binary, DefaultsWith({}, "en"), "config.yaml.bad"},
      {"one byte over 1 MiB", oversize, DefaultsWith({}, "en"), "config.yaml.bad"},
  };
  ASSERT_EQ(oversize.size(), (std::size_t{1} << 20) + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config::CurrentConfig() = config::Config{};
    config::CurrentConfig().Language.Set("en");  // the notice's language when the file sets none
    Write("config.yaml", c.bytes);
    const std::string notice = LoadSettings();
    EXPECT_NE(notice.find(c.notice), std::string::npos) << notice;
    EXPECT_NE(notice.find(fs::current_path().string()), std::string::npos) << notice;
    EXPECT_EQ(Read("config.yaml.bad"), c.bytes);
    EXPECT_EQ(Read("config.yaml"), c.written);
    fs::remove("config.yaml.bad");
  }
}

// An older kept file is never replaced; a newer failure takes .bad.1, then .bad.2.
TEST_F(StartupTest, OlderKeptFilesStay) {
  Write("config.yaml.bad", "oldest");
  for (const char* kept : {"config.yaml.bad.1", "config.yaml.bad.2"}) {
    config::CurrentConfig() = config::Config{};
    Write("config.yaml", std::string("[") + kept);
    const std::string notice = LoadSettings();
    EXPECT_NE(notice.find(std::string("原文件已改名为：") + kept), std::string::npos) << notice;
    EXPECT_EQ(Read(kept), std::string("[") + kept);
  }
  EXPECT_EQ(Read("config.yaml.bad"), "oldest");
  EXPECT_FALSE(fs::exists("config.yaml.bad.3"));
}

// Nothing to keep and nothing to say: no file (the defaults are written), a
// file that loads, also one of exactly 1 MiB (left as it is).
TEST_F(StartupTest, NoFileOrAGoodFileGivesNoNotice) {
  EXPECT_EQ(LoadSettings(), "");
  EXPECT_EQ(Read("config.yaml"), DefaultsWith({}, ""));
  const std::string full = "url: http://mine:1\n#" + std::string((1 << 20) - 21, 'x') + "\n";
  ASSERT_EQ(full.size(), std::size_t{1} << 20);
  for (const std::string& bytes : {std::string("url: http://mine:1\n"), full}) {
    config::CurrentConfig() = config::Config{};
    Write("config.yaml", bytes);
    EXPECT_EQ(LoadSettings(), "");
    EXPECT_EQ(config::CurrentConfig().Url, "http://mine:1");
    EXPECT_EQ(Read("config.yaml"), bytes);
  }
  EXPECT_FALSE(fs::exists("config.yaml.bad"));
}

}  // namespace
}  // namespace kyv::app
