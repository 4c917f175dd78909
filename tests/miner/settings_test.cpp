#include "kyv/miner/settings.h"

#include <gtest/gtest.h>

#include "kyv/settings/keys.h"
#include "kyv/testing/ansi_text.h"

namespace kyv::miner {
namespace {

std::string DefaultText(settings::Key key) { return std::string(settings::Spec(key).defaultText); }

TEST(Settings, ReadsEveryKeyAndIgnoresUnknownOnes) {
  const char* yaml =
      "plot_dirs:\n  - /plots/a\n  - \"/plots/b c\"\n"
      "url: https://pool.example:8124/x\n"
      "get_mining_info_interval: 3000\n"
      "send_proxy_details: true\n"
      "logfile_max_count: 3\n"
      "logfile_max_size: 7\n"
      "console_log_pattern: \"{m}{n}\"\n"
      "logfile_log_pattern: \"{l} {m}{n}\"\n"
      "cpu_worker_task_count: 6\n"
      "language: cn\n"
      "hdd_reader_thread_count: 9\n";
  auto s = ParseSettings(yaml, "t.yaml");
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(s->plotDirs, (std::vector<std::string>{"/plots/a", "/plots/b c"}));
  EXPECT_EQ(s->url, "https://pool.example:8124/x");
  EXPECT_EQ(s->getMiningInfoInterval, 3000);
  EXPECT_TRUE(s->sendProxyDetails);
  EXPECT_EQ(s->logfileMaxCount, 3);
  EXPECT_EQ(s->logfileMaxSize, 7);
  EXPECT_EQ(s->consoleLogPattern, "{m}{n}");
  EXPECT_EQ(s->logfileLogPattern, "{l} {m}{n}");
  EXPECT_EQ(s->cpuWorkerTaskCount, 6);
  EXPECT_TRUE(s->warnings.empty());
}

// Missing keys, nulls and the zeros/empties the application writes for keys
// it never filled all give working values.
TEST(Settings, MissingNullAndZeroValuesFallBack) {
  struct Case {
    const char* yaml;
    bool sendProxyDetails;
  } cases[] = {
      {"", true},
      {"plot_dirs: []\n", true},
      {"url:\nplot_dirs:\nsend_proxy_details:\n", false},
      {"get_mining_info_interval: 0\nlogfile_max_count: 0\nlogfile_max_size: 0\n"
       "console_log_pattern: ''\nlogfile_log_pattern: ''\n"
       "send_proxy_details: false\nurl: ''\n",
       false},
  };
  for (const Case& c : cases) {
    auto s = ParseSettings(c.yaml, "t.yaml");
    ASSERT_TRUE(s.ok()) << c.yaml << ": " << s.message();
    EXPECT_TRUE(s->plotDirs.empty());
    EXPECT_EQ(s->url, "http://localhost:3332");
    EXPECT_EQ(s->getMiningInfoInterval, 1000);
    EXPECT_EQ(s->logfileMaxCount, 10);
    EXPECT_EQ(s->logfileMaxSize, 20);
    EXPECT_EQ(s->consoleLogPattern, DefaultText(settings::Key::kConsoleLogPattern));
    EXPECT_EQ(s->logfileLogPattern, DefaultText(settings::Key::kLogfileLogPattern));
    EXPECT_EQ(s->sendProxyDetails, c.sendProxyDetails) << c.yaml;
    EXPECT_TRUE(s->warnings.empty()) << c.yaml;
  }
  EXPECT_EQ(ParseSettings("", "t")->cpuWorkerTaskCount, 4);
  EXPECT_EQ(ParseSettings("cpu_worker_task_count: 0\n", "t")->cpuWorkerTaskCount, 0);
  EXPECT_EQ(ParseSettings("cpu_worker_task_count:\n", "t")->cpuWorkerTaskCount, 0);
}

// Whole numbers outside their key's range are cut to the nearer bound with
// one warning each: just inside, at and beyond each bound.
TEST(Settings, NumbersOutsideTheirRangeAreCutWithOneWarning) {
  struct Case {
    const char* yaml;
    int64_t interval;
    int64_t count;
    const char* warning;  // "" for none
  } cases[] = {
      {"get_mining_info_interval: 99\n", 100, 10,
       "get_mining_info_interval 99 is outside 100 to 3600000 ms; using 100 ms"},
      {"get_mining_info_interval: 100\n", 100, 10, ""},
      {"get_mining_info_interval: 101\n", 101, 10, ""},
      {"get_mining_info_interval: 3599999\n", 3599999, 10, ""},
      {"get_mining_info_interval: 3600000\n", 3600000, 10, ""},
      {"get_mining_info_interval: 3600001\n", 3600000, 10,
       "get_mining_info_interval 3600001 is outside 100 to 3600000 ms; using 3600000 ms"},
      {"get_mining_info_interval: 9223372036854775807\n", 3600000, 10,
       "get_mining_info_interval 9223372036854775807 is outside 100 to 3600000 ms; using 3600000 ms"},
      {"get_mining_info_interval: -1\n", 100, 10, "get_mining_info_interval -1 is outside 100 to 3600000 ms; using 100 ms"},
      {"get_mining_info_interval: -9223372036854775808\n", 100, 10,
       "get_mining_info_interval -9223372036854775808 is outside 100 to 3600000 ms; using 100 ms"},
      {"logfile_max_count: 1000\n", 1000, 1000, ""},
      {"logfile_max_count: 1001\n", 1000, 1000, "logfile_max_count 1001 is outside 1 to 1000; using 1000"},
      {"logfile_max_count: -5\n", 1000, 1, "logfile_max_count -5 is outside 1 to 1000; using 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaml);
    auto s = ParseSettings(c.yaml, "t.yaml");
    ASSERT_TRUE(s.ok()) << s.message();
    if (std::string_view(c.yaml).starts_with("get_")) {
      EXPECT_EQ(s->getMiningInfoInterval, c.interval);
    }
    EXPECT_EQ(s->logfileMaxCount, c.count);
    const std::vector<std::string> expected = *c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{};
    EXPECT_EQ(s->warnings, expected);
  }
  auto negativeThreads = ParseSettings("cpu_worker_task_count: -3\n", "t");
  EXPECT_EQ(negativeThreads->cpuWorkerTaskCount, 0);
  EXPECT_EQ(negativeThreads->warnings.size(), 1u);
}

// A repeated key is no error; the value further down the text replaces the earlier one.
TEST(Settings, LaterDuplicateKeyWins) {
  auto s = ParseSettings("url: http://a:1\nurl: http://b:2\n", "t.yaml");
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(s->url, "http://b:2");
}

// The reader the application uses too: null items of the folder list name no
// folder; a quoted number is a text, not a number.
TEST(Settings, ReadsTheFileAsTheApplicationDoes) {
  auto s = ParseSettings("plot_dirs:\n  -\n  - /a\n  - ~\n  - ''\n", "t.yaml");
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(s->plotDirs, (std::vector<std::string>{"/a", ""}));
  EXPECT_FALSE(ParseSettings("logfile_max_count: '5'\n", "t.yaml").ok());
}

// On Windows a file in the ANSI code page (GBK under code page 936), as older
// Notepad saved it, reads as the same folder name; elsewhere there is none.
TEST(Settings, AnsiCodePageFileReadsAsTheSameFolder) {
  const std::optional<std::string> folder = kyv::testing::AnsiFolderName();
  if (!folder) GTEST_SKIP() << "no ANSI code page that writes a folder name outside ASCII";
  const std::string name = "D:\\" + *folder;
  auto s = ParseSettings(*kyv::testing::AnsiBytes("plot_dirs:\r\n  - " + name + "\r\n"), "t.yaml");
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(s->plotDirs, std::vector<std::string>{name});
}

TEST(Settings, MalformedFilesAreOneClearError) {
  struct Case {
    const char* yaml;
    const char* fragment;
  } cases[] = {
      {"url: [unclosed\n", "not valid YAML"},
      {"- just\n- a list\n", "not a mapping"},
      {"plain text\n", "not a mapping"},
      {"cpu_worker_task_count: four\n",
       "line 1: cannot read \"four\" as a signed 64-bit integer for key cpu_worker_task_count"},
      {"plot_dirs: /one/dir\n", "as a sequence of texts for key plot_dirs"},
      {"plot_dirs:\n  - [nested]\n", "line 2: cannot read a sequence as a text for key plot_dirs"},
      {"send_proxy_details: maybe\n", "as a boolean for key send_proxy_details"},
      {"url: {a: b}\n", "cannot read a mapping as a text for key url"},
  };
  for (const auto& c : cases) {
    auto s = ParseSettings(c.yaml, "cfg.yaml");
    ASSERT_FALSE(s.ok()) << c.yaml;
    EXPECT_NE(s.message().find(c.fragment), std::string::npos) << s.message();
    EXPECT_NE(s.message().find("cfg.yaml"), std::string::npos) << s.message();
    EXPECT_EQ(s.message().find('\n'), std::string::npos) << s.message();
  }
}

// Unlike an empty text, which gives the defaults, a file that cannot be opened is an error.
TEST(Settings, UnreadableFileNamesThePath) {
  auto s = LoadSettings("/nonexistent/dir/config.yaml");
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.message().find("/nonexistent/dir/config.yaml"), std::string::npos) << s.message();
}

}  // namespace
}  // namespace kyv::miner
