// Test main of the plot window tests: the toolkit's application on the
// offscreen platform, the plot layout registered, dialogs hooked.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/plot/tform_plot.h"
#include "kyv/toolkit/toolkit.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  kyv::toolkit::Application app(argc, argv);
  kyv::gui::RegisterPlotLayout();
  kyv::toolkit::testing::EnableDialogHooks();
  return RUN_ALL_TESTS();
}
