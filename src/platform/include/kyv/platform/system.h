// The process's environment: home folder, environment variables, processor
// count, working directory and immediate exit.
//
// Each call asks the system afresh and keeps no state; any thread may call
// them, but SetEnvironmentVariable changes what the whole process shares: call
// it only while no other thread reads the environment. Variables are read and
// set here only (on Windows in the process's UTF-16 environment block, which
// the system's and the C runtime's copies would otherwise split). Failures
// carry the system's message.
//
// On Windows <windows.h> defines GetEnvironmentVariable and
// SetEnvironmentVariable as macros: the win32 file must #undef them before
// defining ours.
#pragma once

#include <optional>
#include <string>

#include "kyv/result.h"

namespace kyv::platform {

// POSIX: HOME when it is set and non-empty, else the home folder of the
// account in the password database. Windows: the profile directory of the
// process's account as the system gives it, with backslashes (C:\Users\ann);
// the environment is not consulted. Fails when no folder is found.
Result<std::string> AccountHomeFolder();

// The variable's value, or nullopt when it is not set (set but empty gives "").
std::optional<std::string> GetEnvironmentVariable(const std::string& name);

// Sets the variable to value (UTF-8), or removes it for nullopt. Children
// started afterwards inherit it.
Status SetEnvironmentVariable(const std::string& name, const std::optional<std::string>& value);

// Logical processors this process may run on: those in its affinity mask, or
// the system's online count (on Windows: of every processor group) when the
// mask cannot be read or is empty. Never 0.
unsigned LogicalProcessorCount();

Result<std::string> CurrentDirectory();

// Flushes standard output and ends the process at once with status: no
// destructors, no atexit handlers, no other clean-up.
[[noreturn]] void ExitImmediately(int status);

}  // namespace kyv::platform
