// Sets (or removes) one environment variable of this process for the life of
// the object and puts the old value back afterwards.
//
// The environment is shared by the whole process and is not safe to change
// while other threads read it: make the object before the test starts any
// thread and let it go after they have all ended. Names and values are UTF-8
// (on Windows they reach the system as UTF-16).
#pragma once

#include <optional>
#include <string>

namespace kyv::testing {

class ScopedEnv {
 public:
  // value nullopt removes the variable for the scope.
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Sets name to value, or removes it for nullopt. Same rules as ScopedEnv.
void SetEnv(const std::string& name, const std::optional<std::string>& value);

}  // namespace kyv::testing
