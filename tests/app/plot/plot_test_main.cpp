// Test main of the plot window tests: the toolkit's application (with the
// Qt backend offscreen unless the environment chooses a platform), the plot layout registered, dialogs hooked.
#include <gtest/gtest.h>

#include "gui/plot/tform_plot.h"
#include "kyv/toolkit/toolkit.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  kyv::toolkit::Application app(argc, argv);
  kyv::gui::RegisterPlotLayout();
  kyv::toolkit::testing::EnableDialogHooks();
  return RUN_ALL_TESTS();
}
