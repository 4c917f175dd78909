/*
 * Sets the variable with setenv, replacing any old value, or removes it; an empty string still
 * sets it.
 */
#include <stdlib.h>

#include "kyv/testing/scoped_env.h"

namespace kyv::testing {

void SetEnv(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

}  // namespace kyv::testing
