// The URL in the main window: a port the miner could not use is refused where
// it is entered, the password is shown as "***", and the notice of a settings
// file that failed to load is shown once the window runs.
#include <filesystem>

#include "config/config.h"
#include "kyv/toolkit/testing.h"
#include "kyv/toolkit/toolkit.h"
#include "main_window_fixture.h"

namespace kyv::testing {
namespace {

namespace tk = toolkit;

TEST_F(MainWindowTest, AUrlWithABadPortIsRefusedAndNotSaved) {
  InstallMiner("hang\n");
  CreateWindow();
  ASSERT_TRUE(PumpUntil([&] { return form_->fields.process.load() != nullptr; }));
  const auto miner = form_->fields.process.load();
  struct Case {
    const char* language;
    const char* url;
    const char* message;
  } cases[] = {
      {"cn", "http://127.0.0.1:0", "端口无效，须为 1 到 65535 之间的数字：0"},
      {"cn", "http://127.0.0.1:65536/", "端口无效，须为 1 到 65535 之间的数字：65536"},
      {"cn", "http://127.0.0.1:99999999999", "端口无效，须为 1 到 65535 之间的数字：99999999999"},
      {"en", "http://u:pw@127.0.0.1:80a", "Invalid port; it must be a number from 1 to 65535: 80a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    config::CurrentConfig().Language.Set(c.language);
    tk::testing::ClearDialogRecords();
    form_->EditUrl->SetText(c.url);
    form_->ButtonSave->Click();
    EXPECT_EQ(tk::testing::ShownMessages(), std::vector<std::string>{c.message});
    EXPECT_EQ(config::CurrentConfig().Url, "http://localhost:1");
    EXPECT_EQ(form_->fields.process.load(), miner);
  }
  EXPECT_FALSE(std::filesystem::exists("config.yaml"));
  // Port 65535 is a port: saved, and the miner is restarted with it.
  tk::testing::ClearDialogRecords();
  form_->EditUrl->SetText("http://127.0.0.1:65535");
  form_->ButtonSave->Click();
  EXPECT_TRUE(tk::testing::ShownMessages().empty());
  EXPECT_EQ(config::CurrentConfig().Url, "http://127.0.0.1:65535");
  EXPECT_NE(ReadFile("config.yaml").find("url: http://127.0.0.1:65535\n"), std::string::npos);
}

TEST_F(MainWindowTest, ThePasswordIsShownAsStarsAndKeptWhenSaved) {
  InstallMiner("hang\n");
  config::CurrentConfig().Url = "http://miner:s3cret@localhost:1";
  CreateWindow();
  EXPECT_EQ(form_->EditUrl->Text(), "http://miner:***@localhost:1");
  ASSERT_TRUE(PumpUntil([&] { return form_->fields.process.load() != nullptr; }));
  const auto miner = form_->fields.process.load();
  form_->ButtonSave->Click();  // the shown URL is the saved one: nothing to do
  EXPECT_EQ(form_->fields.process.load(), miner);
  EXPECT_FALSE(std::filesystem::exists("config.yaml"));
  form_->EditUrl->SetText("http://miner:***@127.0.0.1:2");
  form_->ButtonSave->Click();
  EXPECT_EQ(config::CurrentConfig().Url, "http://miner:s3cret@127.0.0.1:2");
  EXPECT_NE(ReadFile("config.yaml").find("url: http://miner:s3cret@127.0.0.1:2\n"), std::string::npos);
  EXPECT_EQ(form_->EditUrl->Text(), "http://miner:***@127.0.0.1:2");
}

TEST_F(MainWindowTest, TheSettingsNoticeIsShownBeforeTheFirstMinerRun) {
  InstallMiner("hang\n");
  gui::SettingsNotice = "设置文件无法读取，已改用默认设置。\n原文件已改名为：config.yaml.bad";
  CreateWindow();
  const bool shown = PumpUntil([] { return !tk::testing::ShownMessages().empty(); });
  gui::SettingsNotice.clear();
  ASSERT_TRUE(shown);
  EXPECT_EQ(tk::testing::ShownMessages(), std::vector<std::string>{"设置文件无法读取，已改用默认设置。\n原文件已改名为：config.yaml.bad"});
  ASSERT_TRUE(WaitForStarts(1));
  EXPECT_EQ(tk::testing::ShownMessages().size(), 1u);
}

}  // namespace
}  // namespace kyv::testing
