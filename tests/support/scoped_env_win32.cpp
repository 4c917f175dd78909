// The process environment block, which GetEnvironmentVariableW (and so
// platform::GetEnvironmentVariable) reads and child processes inherit, and
// the C runtime's copy of it, which getenv reads (the runtime takes the copy
// at start and never looks at the block again).
#include "kyv/platform/windows_api.h"

#include <stdlib.h>

#include "kyv/platform/win32_text.h"
#include "kyv/testing/scoped_env.h"

namespace kyv::testing {

void SetEnv(const std::string& name, const std::optional<std::string>& value) {
  const std::wstring wide = value ? platform::win32::Widen(*value) : std::wstring();
  const std::wstring wideName = platform::win32::Widen(name);
  // The runtime holds no empty values: an empty one removes its entry, and
  // the block's too, which the block's own call after it puts back.
  ::_wputenv_s(wideName.c_str(), wide.c_str());
  ::SetEnvironmentVariableW(wideName.c_str(), value ? wide.c_str() : nullptr);
}

}  // namespace kyv::testing
