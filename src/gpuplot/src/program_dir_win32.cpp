/*
 * Asks Windows for the running program's full path, enlarging the buffer until it fits, and
 * returns the parent folder.
 */
#include <windows.h>

#include <filesystem>
#include <string>

#include "kyv/gpuplot/program_dir.h"

namespace kyv::gpuplot {

Result<std::filesystem::path> ProgramDirectory() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (size == 0) {
      const DWORD code = GetLastError();
      return Fail("Cannot find the program's folder (error " + std::to_string(code) + ")",
                  WindowsCode(code));
    }
    // A path that was cut short returns the full buffer size, so only a smaller result is
    // complete.
    if (size < buffer.size()) {
      buffer.resize(size);
      return std::filesystem::path(buffer).parent_path();
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace kyv::gpuplot
