/*
 * Finds the running program's folder by resolving the /proc/self/exe link and dropping the file
 * name, so the working directory plays no part.
 */
#include <filesystem>
#include <string>
#include <system_error>

#include "kyv/gpuplot/program_dir.h"
#include "kyv/platform/std_error_code.h"

namespace kyv::gpuplot {

Result<std::filesystem::path> ProgramDirectory() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return Fail("Cannot find the program's folder: " + ec.message(), platform::CodeOf(ec));
  return self.parent_path();
}

}  // namespace kyv::gpuplot
