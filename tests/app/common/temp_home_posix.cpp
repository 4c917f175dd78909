#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "temp_home.h"

namespace kyv::testing {

TempHome::TempHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kyv-home-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  if (const char* old = std::getenv("HOME")) old_ = old;
  ::setenv("HOME", path_.c_str(), 1);
}

TempHome::~TempHome() {
  ::setenv("HOME", old_.c_str(), 1);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace kyv::testing
