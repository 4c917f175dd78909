// The OpenCL C sources of the plot kernels.
//
// The program is built from util.cl, shabal.cl and nonce.cl, in that order.
// A copy of each is built into the plotter; a file of the same name in the
// folder "kernel" beside the program takes its place, so that a user can try
// a changed kernel without a new build. Pure functions; any thread. A kernel
// file that exists but cannot be read is an error, never silently replaced.
#pragma once

#include <filesystem>
#include <string>

#include "kyv/result.h"

namespace kyv::gpuplot {

struct KernelSources {
  std::string util;
  std::string shabal;
  std::string nonce;
};

// The copies built into the program.
KernelSources EmbeddedKernelSources();

// Reads `kernelDir`/util.cl, shabal.cl and nonce.cl where present and takes
// the built-in copy for each one that is absent.
Result<KernelSources> LoadKernelSources(const std::filesystem::path& kernelDir);

}  // namespace kyv::gpuplot
