// Runs the application's tests on one toolkit Application (with the Qt
// backend offscreen unless the environment chooses a platform), with the stored layouts registered and the dialogs
// answered by the test hooks.
#include <gtest/gtest.h>

#include "gui/main/tform_main.h"
#include "kyv/toolkit/toolkit.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  kyv::gui::RegisterLayouts();
  kyv::toolkit::Application app(argc, argv);
  kyv::toolkit::testing::EnableDialogHooks();
  return RUN_ALL_TESTS();
}
