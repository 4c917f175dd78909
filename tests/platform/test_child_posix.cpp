#include "test_child_platform.h"

namespace kyv::testing {

void UseBinaryStreams() {}

}  // namespace kyv::testing
