#include "kyv/platform/system.h"

#include <pwd.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kyv/platform/posix_text.h"

namespace kyv::platform {
namespace {

Result<std::string> PasswordDatabaseHome() {
  long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // The hint may be -1 (no fixed limit), so 1024 is then the starting size.
  std::vector<char> buf(hint > 0 ? static_cast<size_t>(hint) : 1024);
  const uid_t uid = ::getuid();
  for (;;) {
    passwd entry{};
    passwd* found = nullptr;
    const int rc = ::getpwuid_r(uid, &entry, buf.data(), buf.size(), &found);
    // ERANGE means the entry did not fit. From 1024 the buffer doubles up to 1 MiB; ERANGE at that
    // size is returned as a failure.
    if (rc == ERANGE && buf.size() < (1u << 20)) {
      buf.resize(buf.size() * 2);
      continue;
    }
    if (rc != 0) return posix::Failure("home folder: password database", rc);
    // A user without an entry gives rc 0 and a null result, not an error code.
    if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] == '\0') {
      return Fail("home folder: HOME is not set and user " + std::to_string(uid) +
                  " has no home folder in the password database");
    }
    return std::string(found->pw_dir);
  }
}

// Processors in the affinity mask, or 0 when it cannot be read. The set grows
// for machines with more processors than CPU_SETSIZE.
unsigned AffinityCount() {
  for (int size = CPU_SETSIZE; size <= (1 << 16); size *= 2) {
    cpu_set_t* set = CPU_ALLOC(static_cast<size_t>(size));
    if (set == nullptr) return 0;
    const size_t bytes = CPU_ALLOC_SIZE(static_cast<size_t>(size));
    CPU_ZERO_S(bytes, set);
    const int rc = ::sched_getaffinity(0, bytes, set);
    // Saved at once, since CPU_FREE may change errno. EINVAL means the set is smaller than the
    // kernel's mask, so the next size is tried.
    const int error = errno;
    const int count = rc == 0 ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (rc == 0) return static_cast<unsigned>(count);
    if (error != EINVAL) return 0;
  }
  return 0;
}

}  // namespace

Result<std::string> AccountHomeFolder() {
  if (std::optional<std::string> home = GetEnvironmentVariable("HOME"); home && !home->empty()) return *home;
  return PasswordDatabaseHome();
}

std::optional<std::string> GetEnvironmentVariable(const std::string& name) {
  // c_str() would end at the zero byte and look up a shorter name.
  if (name.find('\0') != std::string::npos) return std::nullopt;
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

Status SetEnvironmentVariable(const std::string& name, const std::optional<std::string>& value) {
  if (name.empty() || name.find_first_of(std::string("=\0", 2)) != std::string::npos ||
      (value && value->find('\0') != std::string::npos)) {
    return Fail("environment variable " + name.substr(0, name.find('\0')) + ": not a name and value",
                ErrnoCode(EINVAL));
  }
  const int rc = value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
  if (rc != 0) return posix::Failure("environment variable " + name);
  return Ok();
}

unsigned LogicalProcessorCount() {
  if (unsigned count = AffinityCount(); count > 0) return count;
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1u;
}

Result<std::string> CurrentDirectory() {
  std::vector<char> buf(4096);
  for (;;) {
    if (::getcwd(buf.data(), buf.size()) != nullptr) return std::string(buf.data());
    if (errno != ERANGE || buf.size() >= (1u << 20)) return posix::Failure("working directory");
    buf.resize(buf.size() * 2);
  }
}

void ExitImmediately(int status) {
  // _exit does not flush stdio buffers, and it skips atexit handlers and static destructors.
  std::fflush(stdout);
  ::_exit(status);
}

}  // namespace kyv::platform
