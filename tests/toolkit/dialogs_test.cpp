// The dialog hooks: message boxes are recorded, pickers answered from the
// queue and cancelled when it is empty; nothing modal ever opens.
#include <gtest/gtest.h>

#include "kyv/toolkit/dialogs.h"
#include "kyv/toolkit/testing.h"
#include "picker_folders.h"

namespace kyv::toolkit {
namespace {

TEST(Dialogs, HooksAnswerFromTheQueueAndRecordWhatWasShown) {
  testing::EnableDialogHooks();
  ShowMessageBox("已经添加过，请勿重复添加");
  ShowMessageBox("second");
  EXPECT_EQ(testing::ShownMessages(), (std::vector<std::string>{"已经添加过，请勿重复添加", "second"}));

  testing::QueueDirectoryChoice({true, "/data/plots 1"});
  testing::QueueDirectoryChoice({false, ""});
  const DirectoryChoice first = PickDirectory("选择扫盘目录");
  EXPECT_TRUE(first.chosen);
  EXPECT_EQ(first.path, "/data/plots 1");
  EXPECT_FALSE(PickDirectory("b").chosen);
  const DirectoryChoice empty = PickDirectory("c");  // queue exhausted: cancel
  EXPECT_FALSE(empty.chosen);
  EXPECT_EQ(empty.path, "");
  EXPECT_EQ(testing::PickerCaptions(), (std::vector<std::string>{"选择扫盘目录", "b", "c"}));

  // One queue answers both pickers: a single folder is a list of one, a
  // list gives PickDirectory its first folder.
  testing::QueueDirectoryChoices({true, {"/a", "/盘 b", "/c"}});
  testing::QueueDirectoryChoice({true, "/single"});
  testing::QueueDirectoryChoices({true, {"/first", "/second"}});
  const DirectoryChoices three = PickDirectories("several");
  EXPECT_TRUE(three.chosen);
  EXPECT_EQ(three.paths, (std::vector<std::string>{"/a", "/盘 b", "/c"}));
  EXPECT_EQ(PickDirectories("one").paths, std::vector<std::string>{"/single"});
  EXPECT_EQ(PickDirectory("first").path, "/first");
  EXPECT_FALSE(PickDirectories("none").chosen);

  testing::ClearDialogRecords();
  EXPECT_TRUE(testing::ShownMessages().empty());
  EXPECT_TRUE(testing::PickerCaptions().empty());
  testing::DisableDialogHooks();
}

// Without the hooks the real, modal message box opens, owned by the active
// window, with its one button; it returns once dismissed.
TEST(Dialogs, RealMessageBoxHasOneButton) {
  testing::DisableDialogHooks();
  SetDialogLocale("");
  EXPECT_EQ(testing::NativeDialogButtons([] { ShowMessageBox("已经添加过，请勿重复添加"); }),
            (std::vector<std::string>{"OK"}));
}

// The real several-folder picker, one folder typed into its name field:
// the system's own list of results comes back as a list of one.
TEST(Dialogs, RealSeveralFolderPickerGivesTheTypedFolder) {
  testing::DisableDialogHooks();
  SetDialogLocale("");
  kyv::testing::TempFolder root("picker");
  const std::vector<std::string> folders = kyv::testing::MakeFolders(root, {"盘 1"});
  DirectoryChoices got;
  testing::NativePickerTyped([&] { got = PickDirectories("one"); }, folders[0]);
  EXPECT_TRUE(got.chosen);
  EXPECT_EQ(got.paths, folders);
}

}  // namespace
}  // namespace kyv::toolkit
