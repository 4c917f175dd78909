/*
 * Defines kVersion from the KYV_MINER_VERSION macro at compile time.
 */
#include "kyv/miner/version.h"

namespace kyv::miner {

const char* const kVersion = KYV_MINER_VERSION;

}  // namespace kyv::miner
