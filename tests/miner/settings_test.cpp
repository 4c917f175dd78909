/*
 * Feeds YAML text to the settings parser and checks the values or the error that come back.
 * Absent, null and unusable zero or empty values are replaced by defaults, while broken syntax or
 * a value of the wrong type fails the whole load. The second argument of ParseSettings only names
 * the source in messages, so most tests need no file on disk.
 */
#include "kyv/miner/settings.h"

#include <gtest/gtest.h>

namespace kyv::miner {
namespace {

// The last two keys, language and hdd_reader_thread_count, are the unknown ones: they must neither
// fail the parse nor disturb the others.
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
  EXPECT_EQ(s->plot_dirs, (std::vector<std::string>{"/plots/a", "/plots/b c"}));
  EXPECT_EQ(s->url, "https://pool.example:8124/x");
  EXPECT_EQ(s->get_mining_info_interval, 3000);
  EXPECT_TRUE(s->send_proxy_details);
  EXPECT_EQ(s->logfile_max_count, 3);
  EXPECT_EQ(s->logfile_max_size, 7);
  EXPECT_EQ(s->console_log_pattern, "{m}{n}");
  EXPECT_EQ(s->logfile_log_pattern, "{l} {m}{n}");
  EXPECT_EQ(s->cpu_worker_task_count, 6);
}

// Missing keys, nulls and the zeros/empties the application writes for keys
// it never filled all give working values.
TEST(Settings, MissingNullAndZeroValuesFallBack) {
  // An empty text is accepted like a mapping without keys. In the last input an interval of 0
  // becomes 1000 and a log size of -1 becomes 20.
  for (const char* yaml : {"", "plot_dirs: []\n", "url:\nplot_dirs:\n",
                           "get_mining_info_interval: 0\nlogfile_max_count: 0\nlogfile_max_size: -1\n"
                           "console_log_pattern: ''\nlogfile_log_pattern: ''\ncpu_worker_task_count: 0\n"
                           "send_proxy_details: false\nurl: ''\n"}) {
    auto s = ParseSettings(yaml, "t.yaml");
    ASSERT_TRUE(s.ok()) << yaml << ": " << s.message();
    EXPECT_TRUE(s->plot_dirs.empty());
    EXPECT_EQ(s->url, "http://localhost:3332");
    EXPECT_EQ(s->get_mining_info_interval, 1000);
    EXPECT_EQ(s->logfile_max_count, 10);
    EXPECT_EQ(s->logfile_max_size, 20);
    EXPECT_EQ(s->console_log_pattern, kDefaultConsolePattern);
    EXPECT_EQ(s->logfile_log_pattern, kDefaultLogfilePattern);
    EXPECT_FALSE(s->send_proxy_details);
  }
  // Zero is a value of its own for this key and is kept, not replaced by a default; negative
  // counts such as -3 are brought to 0.
  EXPECT_EQ(ParseSettings("cpu_worker_task_count: 0\n", "t")->cpu_worker_task_count, 0);
  EXPECT_EQ(ParseSettings("cpu_worker_task_count: -3\n", "t")->cpu_worker_task_count, 0);
}

// A repeated key is no error; the value further down the text replaces the earlier one.
TEST(Settings, LaterDuplicateKeyWins) {
  auto s = ParseSettings("url: http://a:1\nurl: http://b:2\n", "t.yaml");
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(s->url, "http://b:2");
}

TEST(Settings, MalformedFilesAreOneClearError) {
  struct Case {
    const char* yaml;
    // Matched as a part of the message, so the wording around it may change.
    const char* fragment;
  } cases[] = {
      {"url: [unclosed\n", "not valid YAML"},
      {"- just\n- a list\n", "must hold a mapping"},
      {"plain text\n", "must hold a mapping"},
      {"cpu_worker_task_count: four\n", "`cpu_worker_task_count` has the wrong type: \"four\""},
      {"plot_dirs: /one/dir\n", "`plot_dirs` must be a list"},
      {"plot_dirs:\n  - [nested]\n", "`plot_dirs` must be a list"},
      {"send_proxy_details: maybe\n", "`send_proxy_details` has the wrong type"},
      {"url: {a: b}\n", "`url` must be a single value"},
  };
  for (const auto& c : cases) {
    auto s = ParseSettings(c.yaml, "cfg.yaml");
    ASSERT_FALSE(s.ok()) << c.yaml;
    EXPECT_NE(s.message().find(c.fragment), std::string::npos) << s.message();
    EXPECT_NE(s.message().find("cfg.yaml"), std::string::npos) << s.message();
    // The message must stay on one line, even for syntax errors.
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
