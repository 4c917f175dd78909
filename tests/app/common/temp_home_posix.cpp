#include <stdexcept>

#include "kyv/platform/system.h"
#include "kyv/testing/scoped_env.h"
#include "temp_home.h"

namespace kyv::testing {

TempHome::TempHome() : folder_("home") {
  if (folder_.path().empty()) throw std::runtime_error("no temporary home folder");
  path_ = folder_.path();
  old_ = platform::GetEnvironmentVariable("HOME").value_or("");
  SetEnv("HOME", path_);
}

TempHome::~TempHome() { SetEnv("HOME", old_); }

}  // namespace kyv::testing
