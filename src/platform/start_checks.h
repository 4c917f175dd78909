// Checks of a child's start options that are the same on every platform,
// made before the system is asked to start anything. Internal to
// kyv_platform; any thread may call it. The failure carries the code the
// platform's file passes for that kind of fault.
#pragma once

#include <string>

#include "kyv/platform/pipe.h"
#include "kyv/platform/process.h"
#include "kyv/result.h"

namespace kyv::platform::detail {

// Fails when either pipe has lost its write end, or when the program path or
// an argument holds a zero byte, which the system's NUL-terminated texts
// would silently cut short.
inline Status CheckStartOptions(const Process::StartOptions& options, const Pipe& out, const Pipe& err,
                                int badHandleCode, int badParameterCode) {
  if (!out.HasWriteEnd() || !err.HasWriteEnd()) {
    return Fail(options.program + ": output pipe has no write end", badHandleCode);
  }
  bool hasZero = options.program.find('\0') != std::string::npos;
  for (const std::string& arg : options.args) hasZero = hasZero || arg.find('\0') != std::string::npos;
  if (hasZero) {
    return Fail(std::string(options.program.c_str()) + ": a zero byte in the program path or an argument",
                badParameterCode);
  }
  return Ok();
}

}  // namespace kyv::platform::detail
