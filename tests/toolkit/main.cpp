// Runs the toolkit tests on one Application, offscreen unless a platform is
// chosen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kyv/toolkit/application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  kyv::toolkit::Application app(argc, argv);
  return RUN_ALL_TESTS();
}
