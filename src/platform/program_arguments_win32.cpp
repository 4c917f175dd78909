// The arguments from the UTF-16 command line, split by the system's own rules.
#include "kyv/platform/program_arguments.h"

#include "last_error_win32.h"

// After windows.h.
#include <shellapi.h>

namespace kyv::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) {
    if (argv == nullptr || argc <= 0) return {};
    return {argv, argv + argc};
  }
  std::vector<std::string> args;
  args.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) args.push_back(detail::Narrow(wide[i]));
  ::LocalFree(wide);
  return args;
}

}  // namespace kyv::platform
