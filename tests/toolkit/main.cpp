// Runs the toolkit tests on one Application (with the Qt backend, offscreen
// unless the environment chooses a platform: see CMakeLists.txt).
#include <gtest/gtest.h>

#include "kyv/toolkit/application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  kyv::toolkit::Application app(argc, argv);
  return RUN_ALL_TESTS();
}
