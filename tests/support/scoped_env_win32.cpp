// The process environment block, which GetEnvironmentVariableW (and so
// platform::GetEnvironmentVariable) reads.
#include "kyv/platform/windows_api.h"

#include "kyv/platform/win32_text.h"
#include "kyv/testing/scoped_env.h"

namespace kyv::testing {

void SetEnv(const std::string& name, const std::optional<std::string>& value) {
  const std::wstring wide = value ? platform::win32::Widen(*value) : std::wstring();
  ::SetEnvironmentVariableW(platform::win32::Widen(name).c_str(), value ? wide.c_str() : nullptr);
}

}  // namespace kyv::testing
