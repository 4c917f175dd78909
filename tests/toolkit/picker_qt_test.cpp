// Qt's picker takes several folders typed into its name field, each in
// double quotes, separated by blanks, and gives them in the order typed.
// Qt only: wine's folder picker, which the Win32 backend's tests run
// against, takes one typed name only.
#include <gtest/gtest.h>

#include "kyv/toolkit/dialogs.h"
#include "kyv/toolkit/testing.h"
#include "picker_folders.h"

namespace kyv::toolkit {
namespace {

TEST(Dialogs, RealPickerTakesSeveralTypedFoldersInOrder) {
  testing::DisableDialogHooks();
  SetDialogLocale("");
  kyv::testing::TempFolder root("picker");
  const std::vector<std::string> folders = kyv::testing::MakeFolders(root, {"盘 3", "a", "盘 1"});
  std::string typed;
  for (const std::string& folder : folders) typed += (typed.empty() ? "\"" : " \"") + folder + "\"";
  DirectoryChoices got;
  testing::NativePickerTyped([&] { got = PickDirectories("several"); }, typed);
  EXPECT_TRUE(got.chosen);
  EXPECT_EQ(got.paths, folders);
}

}  // namespace
}  // namespace kyv::toolkit
