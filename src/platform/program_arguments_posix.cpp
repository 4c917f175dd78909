#include "kyv/platform/program_arguments.h"

namespace kyv::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  if (argv == nullptr || argc <= 0) return {};
  return {argv, argv + argc};
}

}  // namespace kyv::platform
