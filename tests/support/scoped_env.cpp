#include "kyv/testing/scoped_env.h"

#include <gtest/gtest.h>

#include <utility>

#include "kyv/platform/system.h"

namespace kyv::testing {

// name_ is declared before old_, so it is already filled when the lookup uses it.
ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)), old_(platform::GetEnvironmentVariable(name_)) {
  SetEnv(name_, value);
}

ScopedEnv::~ScopedEnv() { SetEnv(name_, old_); }

void SetEnv(const std::string& name, const std::optional<std::string>& value) {
  const Status set = platform::SetEnvironmentVariable(name, value);
  EXPECT_TRUE(set.ok()) << set.message();
}

}  // namespace kyv::testing
