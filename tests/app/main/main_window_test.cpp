// The main window's captions, layout, list and language switch.
#include <filesystem>
#include <functional>

#include "config/config.h"
#include "gui/plot/tform_plot.h"
#include "kyv/toolkit/testing.h"
#include "kyv/toolkit/toolkit.h"
#include "main_window_fixture.h"

namespace kyv::testing {
namespace {

namespace tk = toolkit;

// What the window must show for one language code; selected is the index in the drop-down, or -1
// for no selection.
struct CaptionCase {
  const char* language;
  int selected;
  std::vector<std::string> columns;
  std::string group, save, plot, add, address, task, info, capacity, menu;
};

TEST_F(MainWindowTest, CaptionsFollowTheLanguageCode) {
  InstallMiner("hang\n");
  // Codes are matched with their case: "EN" is unknown and gets the Chinese texts with nothing
  // selected, just as the empty code does. Only "cn" and "en" select an entry.
  const std::vector<CaptionCase> cases = {
      {"", -1, {"路径", "容量", "剩余空间"}, "信息", "保存", "P盘", "添加", "地址", "任务: --", "信息: --",
       "容量: --", "移除路径"},
      {"cn", 0, {"路径", "容量", "剩余空间"}, "信息", "保存", "P盘", "添加", "地址", "任务: --", "信息: --",
       "容量: --", "移除路径"},
      {"en", 1, {"Path", "Capacity", "Free"}, "Information", "Save", "Plot", "Add", "Address", "Job: --",
       "Information: --", "Capacity: --", "Remove path"},
      {"EN", -1, {"路径", "容量", "剩余空间"}, "信息", "保存", "P盘", "添加", "地址", "任务: --", "信息: --",
       "容量: --", "移除路径"},
  };
  for (const CaptionCase& c : cases) {
    SCOPED_TRACE(std::string("language \"") + c.language + "\"");
    config::CurrentConfig().Language.Set(c.language);
    CreateWindow();
    EXPECT_EQ(form_->Caption(), "KYV Miner");
    EXPECT_EQ(form_->ComboBoxLanguage->SelectedIndex(), c.selected);
    ASSERT_EQ(form_->ComboBoxLanguage->ItemCount(), 2);
    EXPECT_EQ(form_->ComboBoxLanguage->ItemText(0), "中文");
    EXPECT_EQ(form_->ComboBoxLanguage->ItemText(1), "English");
    ASSERT_EQ(form_->ListViewPath->ColumnCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(form_->ListViewPath->Column(i).Caption(), c.columns[static_cast<size_t>(i)]);
    EXPECT_EQ(form_->GroupBox1->Caption(), c.group);
    EXPECT_EQ(form_->ButtonSave->Caption(), c.save);
    EXPECT_EQ(form_->ButtonPlot->Caption(), c.plot);
    EXPECT_EQ(form_->ButtonAdd->Caption(), c.add);
    EXPECT_EQ(form_->LabelAddress->Caption(), c.address);
    EXPECT_EQ(form_->LabelTask->Caption(), c.task);
    EXPECT_EQ(form_->LabelInfo->Caption(), c.info);
    EXPECT_EQ(form_->LabelCapacity->Caption(), c.capacity);
    EXPECT_EQ(form_->Label2->Caption(), "Language");
    ASSERT_NE(form_->ListViewPath->GetPopupMenu(), nullptr);
    ASSERT_EQ(form_->ListViewPath->GetPopupMenu()->ItemCount(), 1);
    EXPECT_EQ(form_->ListViewPath->GetPopupMenu()->Item(0)->Caption(), c.menu);
    EXPECT_EQ(form_->ListViewPath->GetPopupMenu()->Item(0)->Tag(), 2);
    // Each round needs a new window, so the fixture is taken down and set up by hand. Clearing
    // form_ keeps the framework's own TearDown, which runs after the last round, from working on a
    // window already closed. If an assertion ends the test early, form_ is still set and that
    // TearDown does the cleaning up.
    TearDown();
    form_ = nullptr;
    SetUp();
    InstallMiner("hang\n");
  }
}

TEST_F(MainWindowTest, ListStyleSizesAndAnchors) {
  InstallMiner("hang\n");
  CreateWindow();
  tk::ListView* list = form_->ListViewPath;
  EXPECT_TRUE(list->IsReportStyle());
  EXPECT_TRUE(list->IsRowSelect());
  EXPECT_TRUE(list->IsReadOnly());
  EXPECT_TRUE(list->HasGridLines());
  EXPECT_TRUE(form_->ComboBoxLanguage->IsListOnly());
  EXPECT_EQ(form_->ClientSize(), (tk::Size{780, 540}));
  EXPECT_EQ(form_->MinSize(), (tk::Size{780, 540}));
  EXPECT_TRUE(tk::testing::HasMaximizeBox(*form_));  // it may grow
  EXPECT_EQ(list->Width(), 762);
  EXPECT_EQ(list->Column(0).Width(), 457);
  EXPECT_EQ(list->Column(1).Width(), 152);
  EXPECT_EQ(list->Column(2).Width(), 152);

  form_->Show();
  form_->Resize({1000, 700});
  // A shown window gets its resize event from the platform, later: wait for
  // the list to have moved rather than for a fixed time.
  const tk::Rect resized{8, 16, 982, 536};
  PumpUntil([&] { return list->Bounds() == resized; });
  EXPECT_EQ(list->Bounds(), resized);
  EXPECT_EQ(list->Column(0).Width(), 589);
  EXPECT_EQ(list->Column(1).Width(), 196);
  EXPECT_EQ(form_->GroupBox1->Bounds(), (tk::Rect{8, 560, 980, 127}));
  EXPECT_EQ(form_->ButtonAdd->Bounds(), (tk::Rect{897, 48, 63, 25}));
  EXPECT_EQ(form_->EditUrl->Bounds(), (tk::Rect{64, 13, 224, 22}));
  // Smaller than the minimum is refused.
  form_->Resize({500, 300});
  EXPECT_EQ(form_->ClientSize(), (tk::Size{780, 540}));
}

TEST_F(MainWindowTest, ListShowsCapacityFreeSpaceAndPlaceholder) {
  InstallMiner("hang\n");
  const std::string missing = home_.path() + "/no such folder";
  // One folder that exists and one that does not, to show both outcomes for free space.
  config::CurrentConfig().PlotDirs = {work_, missing};
  CreateWindow();
  tk::ListView* list = form_->ListViewPath;
  ASSERT_EQ(list->RowCount(), 2);
  EXPECT_EQ(list->Row(0).Caption(), work_);
  // Capacity comes from what the miner reports, not from the disk, so it stays a placeholder even
  // for a folder that exists.
  EXPECT_EQ(list->Row(0).Cell(1), "--");
  EXPECT_NE(list->Row(0).Cell(2), "0 B");
  EXPECT_EQ(list->Row(1).Cell(2), "0 B");  // free space unreadable

  // Kept capacities reappear when a directory is listed again.
  form_->fields.mapCapacity.Store(missing, "1.5 TiB");
  form_->updateList();
  EXPECT_EQ(list->Row(1).Cell(1), "1.5 TiB");
  EXPECT_EQ(form_->fields.pathList, config::CurrentConfig().PlotDirs);
}

// The toolkit's own dialog texts follow the interface language: Chinese for
// the empty code and "cn", English for "en", switched with the drop-down.
TEST_F(MainWindowTest, ToolkitDialogsSpeakTheInterfaceLanguage) {
  InstallMiner("hang\n");
  CreateWindow();  // the settings have no language: Chinese
  // The hooks would answer the dialogs, so they are off while the real ones are opened to read
  // their buttons. They apply to the whole process and are switched on again at the end, for the
  // tests that follow.
  tk::testing::DisableDialogHooks();
  using Buttons = std::vector<std::string>;
  EXPECT_EQ(tk::testing::NativeDialogButtons([] { tk::ShowMessageBox("x"); }), Buttons{"确定"});
  EXPECT_EQ(tk::testing::NativeDialogButtons([] { (void)tk::PickDirectory("x"); }), (Buttons{"选择(&C)", "取消"}));
  // Index 1 is English and 0 Chinese, the order of the entries in the drop-down.
  form_->ComboBoxLanguage->Choose(1);
  EXPECT_EQ(tk::testing::NativeDialogButtons([] { tk::ShowMessageBox("x"); }), Buttons{"OK"});
  EXPECT_EQ(tk::testing::NativeDialogButtons([] { (void)tk::PickDirectory("x"); }), (Buttons{"&Choose", "Cancel"}));
  form_->ComboBoxLanguage->Choose(0);
  EXPECT_EQ(tk::testing::NativeDialogButtons([] { tk::ShowMessageBox("x"); }), Buttons{"确定"});
  tk::testing::EnableDialogHooks();
}

TEST_F(MainWindowTest, LanguageChangeSavesAndReCaptionsOnlyAVisiblePlotWindow) {
  InstallMiner("hang\n");
  CreateWindow();
  form_->ButtonPlot->Click();
  auto* first = form_->FormPlot;
  // Each click makes another plot window and FormPlot keeps only the latest; the first stays open
  // but is no longer reached through the main window.
  form_->ButtonPlot->Click();
  auto* second = form_->FormPlot;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first, second);
  EXPECT_TRUE(first->IsVisible());
  EXPECT_EQ(second->Caption(), "P盘");

  form_->ComboBoxLanguage->Choose(1);
  EXPECT_EQ(config::CurrentConfig().Language.Get(), "en");
  // The relative name resolves in the work folder that SetUp made current, which is where the
  // settings were saved.
  EXPECT_NE(ReadFile("config.yaml").find("language: en"), std::string::npos);
  EXPECT_EQ(form_->ButtonAdd->Caption(), "Add");
  EXPECT_EQ(second->Caption(), "Plot");
  // This window is visible too, but FormPlot no longer points to it, so it keeps its old caption.
  EXPECT_EQ(first->Caption(), "P盘");

  second->Close();  // hidden, kept
  form_->ComboBoxLanguage->Choose(0);
  EXPECT_EQ(form_->ButtonAdd->Caption(), "添加");
  // The language is Chinese again, yet the hidden window keeps the English caption from the change
  // before.
  EXPECT_EQ(second->Caption(), "Plot");

  form_->ComboBoxLanguage->Choose(-1);  // nothing chosen: nothing changes
  EXPECT_EQ(config::CurrentConfig().Language.Get(), "cn");

  // Closing the main window closes the last plot window and forgets it.
  form_->ButtonPlot->Click();
  auto* third = form_->FormPlot;
  // Only the window in FormPlot is closed along with the main one. The first plot window outlives
  // it, so the test closes that one itself at the end.
  form_->Close();
  EXPECT_FALSE(third->IsVisible());
  EXPECT_TRUE(first->IsVisible());
  EXPECT_EQ(form_->FormPlot, nullptr);
  first->Close();
}

}  // namespace
}  // namespace kyv::testing
