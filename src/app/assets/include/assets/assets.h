// The tool store: the outside programs and data files the application carries.
//
// Each of the seven files is held as one gzip image in the program's
// read-only data, registered under its name (parts separated by "/"). Every
// call decompresses the image anew into a fresh buffer that the caller owns;
// nothing is cached. The registry is fixed at build time, so any thread may
// call any function here at any time.
//
// Failures: "Asset <name> not found" for an unknown name, "Read \"<name>\":
// <reason>" for an image that cannot be decompressed (damaged data, a check
// value that does not match); no partial bytes are returned then.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kyv/result.h"

namespace kyv::assets {

// The file registered under name, after every backslash has been replaced by
// "/"; the lookup is exact and case-sensitive.
Result<std::string> Asset(std::string_view name);

// The registered names, sorted.
std::vector<std::string> AssetNames();

// One accessor per registered file.
Result<std::string> scavenger_exe();         // "scavenger.exe"
Result<std::string> xplotter_exe();          // "XPlotter.exe"
Result<std::string> gpuplotgenerator_exe();  // "gpuPlotGenerator.exe"
Result<std::string> devices_txt();           // "devices.txt"
Result<std::string> kernel_nonce_cl();       // "kernel/nonce.cl"
Result<std::string> kernel_shabal_cl();      // "kernel/shabal.cl"
Result<std::string> kernel_util_cl();        // "kernel/util.cl"

}  // namespace kyv::assets
