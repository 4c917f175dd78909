// The translation table and Translate under each kind of language code.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "config/config.h"
#include "language/language.h"

namespace kyv::language {
namespace {

// Checks the shape of the translation table, then Translate under the language held in the
// process-wide config, also while that language changes. Use writes the shared code and TearDown
// clears it after each test, so no test inherits a language from the one before.
class LanguageTest : public ::testing::Test {
 protected:
  void TearDown() override { kyv::config::CurrentConfig().Language.Set(""); }
  static void Use(const char* code) { kyv::config::CurrentConfig().Language.Set(code); }
};

TEST_F(LanguageTest, TableHoldsTheKeysWithBothCodes) {
  const Table& table = LanguageTable();
  EXPECT_EQ(table.size(), 48u);
  for (const auto& [key, texts] : table) {
    SCOPED_TRACE(key);
    ASSERT_EQ(texts.size(), 2u);
    ASSERT_EQ(texts.count("cn"), 1u);
    ASSERT_EQ(texts.count("en"), 1u);
    if (key != "准备中" && key != "扫盘消耗") {
      EXPECT_EQ(texts.at("cn"), key);
    }
  }
  for (std::string_view key : ListColumnKeys) EXPECT_EQ(table.count(key), 1u) << key;
  EXPECT_EQ(LanguageCodes[0], "cn");
  EXPECT_EQ(LanguageCodes[1], "en");
}

TEST_F(LanguageTest, TranslatesUnderTheCurrentCode) {
  struct Case {
    const char* code;
    const char* key;
    const char* text;
  };
  // A code or key that is not in the table gives back the key itself. Codes match exactly: EN, and
  // cn with a trailing space, both miss.
  const Case cases[] = {
      {"en", "准备中", "Waiting ..."},
      {"en", "扫盘消耗", "Consume "},
      {"en", "容量", "Capacity"},
      {"en", "P盘容量", "Capacity"},
      {"en", "已经添加过，请勿重复添加", "Already added, please do not add repeatedly"},
      {"en", "请输入算力ID", "Please enter plot ID"},
      {"en", "剩余空间", "Free"},
      {"cn", "准备中", "准备中\u3002\u3002\u3002"},
      {"cn", "扫盘消耗", "扫盘消耗 "},
      {"cn", "开始", "开始"},
      {"", "开始", "开始"},
      {"", "准备中", "准备中"},
      {"", "扫盘消耗", "扫盘消耗"},
      {"EN", "保存", "保存"},
      {"cn ", "准备中", "准备中"},
      {"en", "Language", "Language"},
      {"cn", "Language", "Language"},
      {"en", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " / " + c.key);
    Use(c.code);
    EXPECT_EQ(Translate(c.key), c.text);
    EXPECT_EQ(TranslateIn(c.code, c.key), c.text);
  }
}

// A reader on another thread sees the old or the new language, never a mix.
TEST_F(LanguageTest, ConcurrentTranslateWhileTheLanguageChanges) {
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::atomic<long> reads{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const std::string text = Translate("扫盘中");
        if (text != "扫盘中" && text != "Scan ...") ++bad;
        ++reads;
      }
    });
  }
  // Only en gives the English text; the other three give the key, so a reader may see just two
  // results. The codes differ in length, so a torn read could pair one size with other bytes.
  const char* codes[] = {"en", "cn", "", "en-long-code-that-is-not-in-the-table"};
  for (int i = 0; i < 20000; ++i) Use(codes[i % 4]);
  while (reads.load() < 1000) std::this_thread::yield();
  // Reached only after 1000 reads, since the changes above might otherwise finish before a reader
  // has started.
  stop = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
}  // namespace kyv::language
