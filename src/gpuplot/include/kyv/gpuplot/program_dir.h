// The folder that holds the running program.
//
// The GPU plotter looks beside itself for its devices file and its kernel
// sources. One implementation file per platform (program_dir_posix.cpp,
// program_dir_win32.cpp). Any thread. Fails with the system's message when
// the system cannot tell the program's path.
#pragma once

#include <filesystem>

#include "kyv/result.h"

namespace kyv::gpuplot {

Result<std::filesystem::path> ProgramDirectory();

}  // namespace kyv::gpuplot
