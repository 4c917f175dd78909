// The application's invocation path: argument zero as the system passed it.
//
// Start-up records it once before any other thread exists; the miner runner
// reads it to find the settings file beside the program. Reads after start-up
// need no lock because nothing writes it again.
#pragma once

#include <string>

namespace kyv::utils {

void SetInvocationPath(std::string path);
const std::string& InvocationPath();

}  // namespace kyv::utils
