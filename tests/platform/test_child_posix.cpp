/*
 * Takes argv from index 1 unchanged; POSIX streams need no mode switch.
 */
#include "test_child_platform.h"

namespace kyv::testing {

std::vector<std::string> ChildArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

void UseBinaryStreams() {}

}  // namespace kyv::testing
