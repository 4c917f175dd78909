/*
 * Swaps the process's HOME once the folder is known to exist, and writes the saved value back at
 * the end.
 */
#include <stdlib.h>

#include <cstdlib>
#include <stdexcept>

#include "temp_home.h"

namespace kyv::testing {

TempHome::TempHome() : folder_("home") {
  if (folder_.path().empty()) throw std::runtime_error("no temporary home folder");
  path_ = folder_.path();
  // Copied before setenv, which may invalidate getenv's pointer.
  if (const char* old = std::getenv("HOME")) old_ = old;
  ::setenv("HOME", path_.c_str(), 1);
}

TempHome::~TempHome() { ::setenv("HOME", old_.c_str(), 1); }

}  // namespace kyv::testing
