// Windows environment: the account's profile folder, environment variables in
// UTF-16, the processor count from the affinity mask, the working directory.
#include "kyv/platform/system.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "last_error_win32.h"

// After last_error_win32.h, which removes windows.h's Get/SetEnvironmentVariable.
#include <userenv.h>

namespace kyv::platform {
namespace {

using detail::LastErrorFailure;
using detail::Narrow;
using detail::ScopedHandle;
using detail::Widen;

// Processors in the process's affinity mask; 0 when it cannot be read or the
// process's threads span several processor groups (the call gives no mask
// then).
unsigned AffinityCount() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system)) return 0;
  return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
}

}  // namespace

Result<std::string> AccountHomeFolder() {
  HANDLE raw = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) {
    return LastErrorFailure("home folder: account", ::GetLastError());
  }
  ScopedHandle token(raw);
  DWORD size = 0;
  ::GetUserProfileDirectoryW(token.get(), nullptr, &size);
  if (size == 0) return LastErrorFailure("home folder: profile directory", ::GetLastError());
  std::vector<wchar_t> buf(size);
  if (!::GetUserProfileDirectoryW(token.get(), buf.data(), &size)) {
    return LastErrorFailure("home folder: profile directory", ::GetLastError());
  }
  std::string home = Narrow(buf.data());
  if (home.empty()) return Fail("home folder: the account has no profile directory", WindowsCode(ERROR_PATH_NOT_FOUND));
  return home;
}

std::optional<std::string> GetEnvironmentVariable(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
  const std::wstring wideName = Widen(name);
  std::vector<wchar_t> buf(256);
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), buf.data(), static_cast<DWORD>(buf.size()));
    if (length == 0) {
      // 0 is both "not set" and "set to the empty text".
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (length < buf.size()) return Narrow(std::wstring_view(buf.data(), length));
    buf.resize(length);  // length counts the terminating zero here
  }
}

Status SetEnvironmentVariable(const std::string& name, const std::optional<std::string>& value) {
  if (name.empty() || name.find_first_of(std::string("=\0", 2)) != std::string::npos ||
      (value && value->find('\0') != std::string::npos)) {
    return Fail("environment variable " + name.substr(0, name.find('\0')) + ": not a name and value",
                WindowsCode(ERROR_INVALID_PARAMETER));
  }
  const std::wstring wide = value ? Widen(*value) : std::wstring();
  if (!::SetEnvironmentVariableW(Widen(name).c_str(), value ? wide.c_str() : nullptr)) {
    const DWORD error = ::GetLastError();
    // Removing a variable that is not set is no failure.
    if (!value && error == ERROR_ENVVAR_NOT_FOUND) return Ok();
    return LastErrorFailure("environment variable " + name, error);
  }
  return Ok();
}

unsigned LogicalProcessorCount() {
  if (unsigned count = AffinityCount(); count > 0) return count;
  if (DWORD active = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS); active > 0) return active;
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1u;
}

Result<std::string> CurrentDirectory() {
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buf.size()), buf.data());
    if (length == 0) return LastErrorFailure("working directory", ::GetLastError());
    if (length < buf.size()) return Narrow(std::wstring_view(buf.data(), length));
    buf.resize(length);
  }
}

void ExitImmediately(int status) {
  std::fflush(stdout);
  std::_Exit(status);
}

}  // namespace kyv::platform
