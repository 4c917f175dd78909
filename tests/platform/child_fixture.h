// Helpers of the platform tests around kyv_test_child: starting it with both
// streams piped and collecting what it writes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kyv/platform/pipe.h"
#include "kyv/platform/process.h"
#include "kyv/testing/child_program.h"

namespace kyv::testing {

inline const char* TestChildPath() { return KYV_TEST_CHILD; }

struct RunningChild {
  std::shared_ptr<platform::Process> process;
  std::shared_ptr<platform::ReadEnd> out;
  std::shared_ptr<platform::ReadEnd> err;
};

// Starts kyv_test_child with args; fails the calling test on a start failure.
RunningChild StartChild(const std::vector<std::string>& args);

}  // namespace kyv::testing
