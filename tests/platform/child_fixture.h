// Helpers of the platform tests around kyv_test_child: starting it with both
// streams piped and collecting what it writes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kyv/platform/pipe.h"
#include "kyv/platform/process.h"
#include "kyv/testing/child_program.h"

namespace kyv::platform::testing {

using kyv::testing::ReadAll;

inline const char* TestChildPath() { return KYV_TEST_CHILD; }

struct RunningChild {
  std::shared_ptr<Process> process;
  std::shared_ptr<ReadEnd> out;
  std::shared_ptr<ReadEnd> err;
};

// Starts kyv_test_child with args; fails the calling test on a start failure.
RunningChild StartChild(const std::vector<std::string>& args);

}  // namespace kyv::platform::testing
