// Reading config.yaml: the lenient rules, mistyped values, broken documents.
// Each case starts from a record whose every field is set, so a field the
// load left alone is visible in the record written back as YAML.
#include <gtest/gtest.h>

#include <fstream>

#include "config/config.h"
#include "config/load.h"
#include "kyv/platform/files.h"
#include "kyv/settings/utf8.h"
#include "kyv/testing/ansi_text.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::config {
namespace {

// No value here is empty, zero or false, so a field that the load cleared differs from one it left
// alone.
Config Prefilled() {
  Config config;
  config.PlotDirs = {"/old"};
  config.Url = "old-url";
  config.GetMiningInfoInterval = 7;
  config.SendProxyDetails = true;
  config.LogfileMaxCount = 7;
  config.LogfileMaxSize = 7;
  config.ConsoleLogPattern = "old-console";
  config.LogfileLogPattern = "old-logfile";
  config.CpuWorkerTaskCount = 7;
  config.Language.Set("old");
  return config;
}

// The YAML of Prefilled() with the given lines replaced, by key.
std::string Expect(std::map<std::string, std::string> changed) {
  // The two arrays run in parallel and follow the order in which ConfigToYaml writes the fields. A
  // new field needs an entry at the same place in both, and its value in Prefilled.
  const char* keys[] = {"plot_dirs", "url", "get_mining_info_interval", "send_proxy_details",
                        "logfile_max_count", "logfile_max_size", "console_log_pattern",
                        "logfile_log_pattern", "cpu_worker_task_count", "language"};
  const char* old[] = {"\n  - /old", "old-url", "7", "true", "7", "7", "old-console", "old-logfile", "7", "old"};
  std::string yaml;
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    // Only the listed keys are looked up, so a misspelt key in `changed` has no effect and the old
    // value is expected.
    const auto found = changed.find(keys[i]);
    const std::string value = found == changed.end() ? old[i] : found->second;
    // A block list begins with its own line break and gets no space after the colon, giving
    // "plot_dirs:" and then "  - /old" on the next line. Other values do, as in "url: old-url"; so
    // does the empty list, written as "[]".
    yaml += std::string(keys[i]) + ":" + (value.rfind("\n", 0) == 0 ? "" : " ") + value + "\n";
  }
  return yaml;
}

// For a failed load `yaml` matters as much as for a good one, since a failure may still have
// stored some fields.
struct LoadCase {
  const char* name;
  std::string input;
  bool ok;
  std::string message;  // the whole failure message when !ok
  std::string yaml;     // the record afterwards, as ConfigToYaml writes it
};

TEST(ConfigLoad, FollowsTheReaderRules) {
  const std::string unchanged = Expect({});
  const LoadCase cases[] = {
      {"empty file stores nothing", "", true, "", unchanged},
      {"comment only", "# nothing\n", true, "", unchanged},
      {"plot_dirs and url only", "plot_dirs:\n  - /a\n  - /b\nurl: http://pool:8124\n", true, "",
       Expect({{"plot_dirs", "\n  - /a\n  - /b"}, {"url", "http://pool:8124"}})},
      {"unknown key ignored", "hdd_reader_thread_count: 3\nlogfile_max_size: 5\n", true, "",
       Expect({{"logfile_max_size", "5"}})},
      {"later of two equal keys wins", "url: first\ncpu_worker_task_count: 1\nurl: second\n", true, "",
       Expect({{"url", "second"}, {"cpu_worker_task_count", "1"}})},
      {"null sets empty values",
       "plot_dirs:\nurl: ~\nget_mining_info_interval: null\nsend_proxy_details:\nlanguage:\n", true, "",
       Expect({{"plot_dirs", "[]"}, {"url", "\"\""}, {"get_mining_info_interval", "0"},
               {"send_proxy_details", "false"}, {"language", "\"\""}})},
      {"integer forms", "logfile_max_count: 0x10\nlogfile_max_size: 0o17\ncpu_worker_task_count: -007\n", true,
       "", Expect({{"logfile_max_count", "16"}, {"logfile_max_size", "15"}, {"cpu_worker_task_count", "-7"}})},
      {"scalars of any kind are texts", "url: 3332\nlanguage: en\nplot_dirs: [1, true, '']\n", true, "",
       Expect({{"url", "\"3332\""}, {"language", "en"}, {"plot_dirs", "\n  - \"1\"\n  - \"true\"\n  - \"\""}})},
      {"boolean words", "send_proxy_details: no\n", true, "", Expect({{"send_proxy_details", "false"}})},
      {"byte order mark and CR LF", "\xEF\xBB\xBFurl: http://x\r\nlanguage: en\r\n", true, "",
       Expect({{"url", "http://x"}, {"language", "en"}})},
      {"null items name no folder", "plot_dirs:\n  -\n  - /a\n  - ~\n", true, "", Expect({{"plot_dirs", "\n  - /a"}})},
      {"word for a number: others stored",
       "url: http://x\ncpu_worker_task_count: four\nlanguage: en\n", false,
       "Parser c.yaml error. line 2: cannot read \"four\" as a signed 64-bit integer for key "
       "cpu_worker_task_count",
       Expect({{"url", "http://x"}, {"language", "en"}})},
      {"several mistyped values reported together",
       "plot_dirs: /single\nsend_proxy_details: maybe\nlogfile_max_count: '5'\nlogfile_max_size: 1.5\n"
       "url: [a]\nget_mining_info_interval: 9223372036854775808\nlanguage: cn\n",
       false,
       "Parser c.yaml error. line 1: cannot read \"/single\" as a sequence of texts for key plot_dirs; "
       "line 2: cannot read \"maybe\" as a boolean for key send_proxy_details; "
       "line 3: cannot read \"5\" as a signed 64-bit integer for key logfile_max_count; "
       "line 4: cannot read \"1.5\" as a signed 64-bit integer for key logfile_max_size; "
       "line 5: cannot read a sequence as a text for key url; "
       "line 6: cannot read \"9223372036854775808\" as a signed 64-bit integer for key "
       "get_mining_info_interval",
       Expect({{"language", "cn"}})},
      {"list item that is not a text", "plot_dirs:\n  - /a\n  - {b: c}\n", false,
       "Parser c.yaml error. line 3: cannot read a mapping as a text for key plot_dirs", unchanged},
      {"syntax error stores nothing", "url: ok\nlanguage: [en\n", false,
       "Parser c.yaml error. line 3, column 1: end of sequence flow not found", unchanged},
      {"scalar document", "just text\n", false,
       "Parser c.yaml error. the document is \"just text\", not a mapping", unchanged},
      {"sequence document", "- url: x\n", false, "Parser c.yaml error. the document is a sequence, not a mapping",
       unchanged},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    Config config = Prefilled();
    const Status status = LoadConfigFromText("c.yaml", c.input, config);
    EXPECT_EQ(status.ok(), c.ok);
    EXPECT_EQ(status.message(), c.message);
    EXPECT_EQ(ConfigToYaml(config), c.yaml);
  }
}

TEST(ConfigLoad, ReadFailureIsReturnedUnchanged) {
  kyv::testing::TempFolder dir;
  const std::string path = (dir / "absent.yaml");
  Config config = Prefilled();
  const Status status = LoadConfigFromFile(path, config);
  // Reading the same missing file directly supplies the expected error, so the test does not
  // depend on the system's wording or code.
  const Result<std::string> read = kyv::platform::ReadWholeFile(path);
  ASSERT_FALSE(read.ok());
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.message(), read.error().message);
  EXPECT_EQ(status.error().code, read.error().code);
  EXPECT_EQ(ConfigToYaml(config), Expect({}));
}

TEST(ConfigLoad, ReadsTheFileAtThePath) {
  kyv::testing::TempFolder dir;
  const std::string path = (dir / "config.yaml");
  // The unnamed stream is closed at the end of this statement, so the text is on disk before the
  // load reads it.
  std::ofstream(path) << "url: http://file\n";
  Config config = Prefilled();
  ASSERT_TRUE(LoadConfigFromFile(path, config).ok());
  EXPECT_EQ(config.Url, "http://file");
}

// The file is read only up to 1 MiB: a larger one is a failed load, which
// start-up answers with the defaults.
TEST(ConfigLoad, FileLargerThanOneMebibyteIsAFailedLoad) {
  kyv::testing::TempFolder dir;
  // The comment sign starts a line that the filler extends, so the size grows without changing
  // what the document says.
  const std::string head = "url: http://file\n#";
  // The largest size accepted, 1048576 bytes, and the first one refused.
  for (const std::size_t size : {std::size_t{1} << 20, (std::size_t{1} << 20) + 1}) {
    SCOPED_TRACE(size);
    const std::string path = (dir / "config.yaml");
    // The head is 18 bytes and the final line break 1, so the smaller file gets 1048557 filler
    // bytes and comes to exactly 1048576. Binary mode keeps a line break at one byte on Windows,
    // where the sum would otherwise be wrong.
    std::ofstream(path, std::ios::binary) << head << std::string(size - head.size() - 1, 'x') << "\n";
    Config config = Prefilled();
    const Status status = LoadConfigFromFile(path, config);
    if (size == std::size_t{1} << 20) {
      EXPECT_TRUE(status.ok()) << status.message();
      EXPECT_EQ(config.Url, "http://file");
    } else {
      EXPECT_EQ(status.message(), path + ": larger than 1048576 bytes");
      EXPECT_EQ(ConfigToYaml(config), Expect({}));
    }
  }
}

// Notepad before Windows 10 1903 saved in the ANSI code page (GBK under code
// page 936): on Windows such a file reads as the same folder names, and the
// next save writes them as UTF-8. Elsewhere there is no ANSI code page.
TEST(ConfigLoad, AnsiCodePageFileReadsAndSavesAsUtf8) {
  const std::optional<std::string> folder = kyv::testing::AnsiFolderName();
  if (!folder) GTEST_SKIP() << "no ANSI code page that writes a folder name outside ASCII";
  const std::string dir = "D:\\" + *folder + "\\盘 1";
  const std::string name = kyv::testing::AnsiBytes("盘") ? dir : "D:\\" + *folder;
  kyv::testing::TempFolder temp;
  const std::string path = (temp / "config.yaml");
  std::ofstream(path, std::ios::binary) << *kyv::testing::AnsiBytes("plot_dirs:\r\n  - " + name + "\r\nurl: http://x\r\n");
  Config config;
  const Status status = LoadConfigFromFile(path, config);
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(config.PlotDirs, std::vector<std::string>{name});
  ASSERT_TRUE(config.SaveTo(path).ok());
  const Result<std::string> saved = kyv::platform::ReadWholeFile(path);
  ASSERT_TRUE(saved.ok());
  EXPECT_TRUE(kyv::settings::IsValidUtf8(*saved));
  EXPECT_NE(saved->find(*folder), std::string::npos) << *saved;
  Config back;
  ASSERT_TRUE(LoadConfigFromFile(path, back).ok());
  EXPECT_EQ(back.PlotDirs, std::vector<std::string>{name});
}

// Inputs that must fail or load without a crash; none may store anything but
// what the document really says.
TEST(ConfigLoad, SurvivesHostileInput) {
  // Nesting 100000 levels deep that is never closed; a parser that recursed without a limit could
  // run out of stack.
  const std::string deepSequence = "url: " + std::string(100000, '[');
  const std::string deepMapping = [] {
    std::string text;
    // Line i is indented by i spaces, which makes each key the child of the one before: 2500
    // nested mappings in about 3 MB of text.
    for (int i = 0; i < 2500; ++i) text += std::string(static_cast<std::size_t>(i), ' ') + "k:\n";
    return text;
  }();
  std::string garbage;
  // The multiplier is odd, so each run of 256 steps yields every byte value once, zero and invalid
  // UTF-8 included. The sequence starts 13, 252 and is the same on every run.
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + 13) % 256);
  // Ten times the file limit, yet expected to load below: the limit belongs to reading a file, not
  // to parsing a text.
  const std::string huge = "url: " + std::string(10 * 1024 * 1024, 'u') + "\n";
  // Each level names the one before it twice, so the count of x doubles from 2 to 4 to 8, and
  // plot_dirs would expand to 16. The load must refuse it with the record untouched.
  const std::string aliases = "a: &a [x, x]\nb: &b [*a, *a]\nc: &c [*b, *b]\nplot_dirs: [*c, *c]\n";

  // Pointers are listed because an initializer list of strings would copy these large texts.
  for (const std::string* input : std::initializer_list<const std::string*>{&deepSequence, &deepMapping, &garbage, &aliases}) {
    Config config = Prefilled();
    EXPECT_FALSE(LoadConfigFromText("c.yaml", *input, config).ok());
    EXPECT_EQ(ConfigToYaml(config), Expect({}));
  }
  Config config = Prefilled();
  ASSERT_TRUE(LoadConfigFromText("c.yaml", huge, config).ok());
  // The size shows that the long value arrived whole and was not cut.
  EXPECT_EQ(config.Url.size(), 10u * 1024 * 1024);
}

}  // namespace
}  // namespace kyv::config
