// The bytes of a settings file as text: a byte order mark, UTF-8, line ends,
// and on Windows a file in the ANSI code page (GBK under code page 936).
#include <gtest/gtest.h>

#include "kyv/settings/file.h"
#include "kyv/testing/ansi_text.h"

namespace kyv::settings {
namespace {

constexpr std::string_view kFolder = "D:\\挖矿 工具\\盘 1";

TEST(SettingsText, Utf8WithOrWithoutAByteOrderMarkAndAnyLineEnd) {
  const std::string yaml = "plot_dirs:\n  - '" + std::string(kFolder) + "'\nurl: http://pool:8124\n";
  std::string crlf;
  for (char c : yaml) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& bytes : {yaml, "\xEF\xBB\xBF" + yaml, crlf, "\xEF\xBB\xBF" + crlf}) {
    const Document document = ReadSettings(bytes);
    ASSERT_EQ(document.shape, Document::Shape::kMapping) << document.problem;
    EXPECT_TRUE(document.typeErrors.empty());
    ASSERT_TRUE(document[Key::kPlotDirs].has_value());
    EXPECT_EQ(document[Key::kPlotDirs]->list, std::vector<std::string>{std::string(kFolder)});
    EXPECT_EQ(document[Key::kUrl]->text, "http://pool:8124");
  }
  EXPECT_EQ(SettingsText("\xEF\xBB\xBFurl: x"), "url: x");
}

// A file that is not UTF-8 is, on Windows, text in the ANSI code page; a
// Chinese folder name in GBK reads as the same name. Elsewhere the bytes stay.
TEST(SettingsText, NotUtf8IsTheAnsiCodePageOnWindows) {
  const std::optional<std::string> folder = kyv::testing::AnsiFolderName();
  const std::string name = folder ? "D:\\" + *folder : "D:\\x";
  const std::optional<std::string> ansi = kyv::testing::AnsiBytes("plot_dirs:\n  - " + name + "\r\n");
  if (!ansi) {
    // No ANSI code page: bytes that are no UTF-8 are kept as they are.
    const std::string gbk = "plot_dirs:\n  - \"D:\\\xCD\xDA\xBF\xF3\"\n";
    EXPECT_EQ(SettingsText(gbk), gbk);
    return;
  }
  ASSERT_NE(*ansi, "plot_dirs:\n  - " + name + "\r\n") << "the folder name is ASCII in this code page";
  for (const std::string& bytes : {*ansi, "\xEF\xBB\xBF" + *ansi}) {
    const Document document = ReadSettings(bytes);
    ASSERT_EQ(document.shape, Document::Shape::kMapping) << document.problem;
    ASSERT_TRUE(document[Key::kPlotDirs].has_value());
    EXPECT_EQ(document[Key::kPlotDirs]->list, std::vector<std::string>{name});
  }
}

}  // namespace
}  // namespace kyv::settings
