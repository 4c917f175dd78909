// Texts for OpenCL error codes.
//
// `ClErrorName` gives the symbolic name of every code of OpenCL 1.2 to 3.0
// (and the ICD loader's CL_PLATFORM_NOT_FOUND_KHR), "unknown OpenCL error"
// otherwise. `ClFail` builds the project's error value for a failed call:
// "<what>: <NAME> (<code>)", the OpenCL code as the error's code (domain
// kOpenCl, which `ClCode` makes).
// Pure functions; any thread.
#pragma once

#include <string>

#include "kyv/gpuplot/cl.h"
#include "kyv/result.h"

namespace kyv::gpuplot {

const char* ClErrorName(cl_int code);
constexpr ErrorCode ClCode(cl_int code) { return {ErrorDomain::kOpenCl, code}; }
Error ClFail(const std::string& what, cl_int code);

}  // namespace kyv::gpuplot
