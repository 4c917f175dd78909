// Exact bytes of the settings file as Save writes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/config.h"
#include "config/load.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::config {
namespace {

// Pins the YAML text of a Config in two stages. A table of records is rendered in memory by
// ConfigToYaml, compared with literal text, loaded back and rendered again; the other tests go
// through SaveTo and Save in a temporary folder and read the result with ReadFile. Reading is
// binary, so newline translation cannot hide a difference. Both stages share kDefaultsYaml, so a
// changed default or key order shows up in several tests at once.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

Config Defaults() {
  Config config;
  config.SetDefaults();
  return config;
}

// Both log patterns start with {, which would open a flow mapping in YAML, so they are quoted; the
// url stays plain because its colons are not followed by a space. The empty list is written as [].
const char kDefaultsYaml[] =
    "plot_dirs: []\n"
    "url: http://localhost:3332\n"
    "get_mining_info_interval: 1000\n"
    "send_proxy_details: true\n"
    "logfile_max_count: 10\n"
    "logfile_max_size: 20\n"
    "console_log_pattern: \"{({d(%H:%M:%S)} [{l}]):16.16} {m}{n}\"\n"
    "logfile_log_pattern: \"{({d(%Y-%m-%d %H:%M:%S)} [{l}]):26.26} {m}{n}\"\n"
    "cpu_worker_task_count: 4\n"
    "language: \"\"\n";

struct SaveCase {
  const char* name;
  Config config;
  const char* yaml;
};

std::vector<SaveCase> SaveCases() {
  std::vector<SaveCase> cases;
  cases.push_back({"defaults", Defaults(), kDefaultsYaml});
  cases.push_back({"empty record", Config{},
                   "plot_dirs: []\n"
                   "url: \"\"\n"
                   "get_mining_info_interval: 0\n"
                   "send_proxy_details: false\n"
                   "logfile_max_count: 0\n"
                   "logfile_max_size: 0\n"
                   "console_log_pattern: \"\"\n"
                   "logfile_log_pattern: \"\"\n"
                   "cpu_worker_task_count: 0\n"
                   "language: \"\"\n"});
  Config dirs = Defaults();
  // Unquoted, true and 123 would read back as a boolean and a number, #x as a comment, and the
  // last two as a nested list and map. The Windows path holds a single backslash, which needs no
  // escape in a plain YAML text.
  dirs.PlotDirs = {"/srv/plots", "D:\\plots", "/mnt/磁盘 1", "true", "123", "#x", "- y", "a: b"};
  dirs.Language.Set("en");
  // Built by subtraction because 9223372036854775808 alone does not fit a signed 64-bit literal.
  dirs.GetMiningInfoInterval = -9223372036854775807 - 1;
  dirs.CpuWorkerTaskCount = 9223372036854775807;
  dirs.SendProxyDetails = false;
  cases.push_back({"directories and extremes", dirs,
                   "plot_dirs:\n"
                   "  - /srv/plots\n"
                   "  - D:\\plots\n"
                   "  - \"/mnt/磁盘 1\"\n"
                   "  - \"true\"\n"
                   "  - \"123\"\n"
                   "  - \"#x\"\n"
                   "  - \"- y\"\n"
                   "  - \"a: b\"\n"
                   "url: http://localhost:3332\n"
                   "get_mining_info_interval: -9223372036854775808\n"
                   "send_proxy_details: false\n"
                   "logfile_max_count: 10\n"
                   "logfile_max_size: 20\n"
                   "console_log_pattern: \"{({d(%H:%M:%S)} [{l}]):16.16} {m}{n}\"\n"
                   "logfile_log_pattern: \"{({d(%Y-%m-%d %H:%M:%S)} [{l}]):26.26} {m}{n}\"\n"
                   "cpu_worker_task_count: 9223372036854775807\n"
                   "language: en\n"});
  // Plain null and 0x1F could be taken for a null and a hexadecimal number; the tab and the inner
  // quotes need escapes inside double quotes.
  Config odd = Defaults();
  odd.Url = "null";
  odd.Language.Set("cn");
  odd.ConsoleLogPattern = "tab\there \"quoted\"";
  odd.LogfileLogPattern = "0x1F";
  cases.push_back({"texts that need quotes", odd,
                   "plot_dirs: []\n"
                   "url: \"null\"\n"
                   "get_mining_info_interval: 1000\n"
                   "send_proxy_details: true\n"
                   "logfile_max_count: 10\n"
                   "logfile_max_size: 20\n"
                   "console_log_pattern: \"tab\\there \\\"quoted\\\"\"\n"
                   "logfile_log_pattern: \"0x1F\"\n"
                   "cpu_worker_task_count: 4\n"
                   "language: cn\n"});
  Config raw;
  // Each byte outside a valid UTF-8 sequence turns into its own U+FFFD (EF BF BD): FF, E4 and B8
  // make three, and the overlong pair C0 BA makes two.
  raw.PlotDirs = {"cr\r\rend", "bad\xFF\xE4\xB8utf8", "over\xC0\xBAlong", "line\nbreak"};
  raw.Url = "tab\tend";
  cases.push_back({"control and invalid bytes", raw,
                   "plot_dirs:\n"
                   "  - \"cr\\r\\rend\"\n"
                   "  - \"bad\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDutf8\"\n"
                   "  - \"over\xEF\xBF\xBD\xEF\xBF\xBDlong\"\n"
                   "  - \"line\\nbreak\"\n"
                   "url: \"tab\\tend\"\n"
                   "get_mining_info_interval: 0\n"
                   "send_proxy_details: false\n"
                   "logfile_max_count: 0\n"
                   "logfile_max_size: 0\n"
                   "console_log_pattern: \"\"\n"
                   "logfile_log_pattern: \"\"\n"
                   "cpu_worker_task_count: 0\n"
                   "language: \"\"\n"});
  return cases;
}

TEST(ConfigSave, WritesExactBytesAndReadsBackTheSameRecord) {
  for (const SaveCase& c : SaveCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ConfigToYaml(c.config), c.yaml);
    Config back;
    ASSERT_TRUE(LoadConfigFromText("config.yaml", c.yaml, back).ok());
    // Texts are compared, not records: replaced bytes cannot come back, but what is written from
    // the loaded record must match.
    EXPECT_EQ(ConfigToYaml(back), c.yaml);
  }
}

TEST(ConfigSave, SaveToReplacesTheFileWhole) {
  kyv::testing::TempFolder dir;
  const std::string path = (dir / "config.yaml");
  {
    // The old content is longer than the new text, so any x left behind would show. The inner
    // scope closes the stream, which flushes it before SaveTo runs.
    std::ofstream old(path, std::ios::binary);
    old << std::string(5000, 'x');
  }
  ASSERT_TRUE(Defaults().SaveTo(path).ok());
  EXPECT_EQ(ReadFile(path), kDefaultsYaml);
  // A single entry means no temporary or backup file stays beside the result.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ConfigSave, FailureIsReportedAndKeepsTheRecord) {
  kyv::testing::TempFolder dir;
  Config config = Defaults();
  const Status status = config.SaveTo((dir / "missing/config.yaml"));
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message(), "");
  EXPECT_EQ(ConfigToYaml(config), kDefaultsYaml);
}

TEST(ConfigSave, SaveWritesConfigYamlInTheWorkingDirectory) {
  kyv::testing::TempFolder dir;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const Status status = Defaults().Save();
  // Restored before the assertion, because ASSERT_TRUE returns from the test on failure and would
  // leave the whole process in a folder about to be removed.
  std::filesystem::current_path(previous);
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(ReadFile((dir / "config.yaml")), kDefaultsYaml);
}

}  // namespace
}  // namespace kyv::config
