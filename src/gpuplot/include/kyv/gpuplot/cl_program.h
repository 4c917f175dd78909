// Building the plot program from its sources for one device.
//
// `BuildProgram` compiles util.cl, shabal.cl and nonce.cl (in that order) for
// `device` in `context`. On a compiler error the failure's message holds the
// driver's build log, so a user can see which line of which kernel is wrong.
// `options` are passed to the compiler (for example "-D NAME=1").
// Any thread; the driver serialises builds itself.
#pragma once

#include <string>

#include "kyv/gpuplot/cl_handle.h"
#include "kyv/gpuplot/kernel_sources.h"
#include "kyv/result.h"

namespace kyv::gpuplot {

Result<ProgramHandle> BuildProgram(cl_context context, cl_device_id device,
                                   const KernelSources& sources,
                                   const std::string& options = {});

}  // namespace kyv::gpuplot
