// The miner's name and version, as reported by -V and in the User-Agent.
#pragma once

namespace kyv::miner {

inline constexpr const char* kProgramName = "kyv-mine";
extern const char* const kVersion;  // set from the project version by the build

}  // namespace kyv::miner
