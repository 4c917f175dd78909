/*
 * Compiles the three kernel sources as one OpenCL program and, when the compiler rejects them,
 * fetches the driver's log for the error message. The program handle owns the object from creation
 * on, so an early return releases it, yet it lives long enough for the log to be read.
 */
#include "kyv/gpuplot/cl_program.h"

#include <string>

#include "kyv/gpuplot/cl_api.h"
#include "kyv/gpuplot/cl_error.h"

namespace kyv::gpuplot {
namespace {

// Returns an empty string if the log cannot be read, so the build failure itself is still
// reported. Trailing NULs and newlines are cut.
std::string BuildLog(cl_program program, cl_device_id device) {
  size_t size = 0;
  if (Cl().GetProgramBuildInfo(program, device, CL_PROGRAM_BUILD_LOG, 0, nullptr, &size) !=
          CL_SUCCESS ||
      size == 0) {
    return {};
  }
  std::string log(size, '\0');
  if (Cl().GetProgramBuildInfo(program, device, CL_PROGRAM_BUILD_LOG, size, log.data(), nullptr) !=
      CL_SUCCESS) {
    return {};
  }
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

}  // namespace

Result<ProgramHandle> BuildProgram(cl_context context, cl_device_id device,
                                   const KernelSources& sources, const std::string& options) {
  // The order matters: the texts are compiled as if joined, so a later one can use what an earlier
  // one defines.
  const char* texts[] = {sources.util.c_str(), sources.shabal.c_str(), sources.nonce.c_str()};
  const size_t lengths[] = {sources.util.size(), sources.shabal.size(), sources.nonce.size()};
  cl_int err = CL_SUCCESS;
  ProgramHandle program(Cl().CreateProgramWithSource(context, 3, texts, lengths, &err));
  if (err != CL_SUCCESS) return ClFail("Cannot create the OpenCL program", err);
  // The language version comes first and the space separates it from the caller's options.
  const std::string allOptions = "-cl-std=CL1.2 " + options;
  err = Cl().BuildProgram(program.get(), 1, &device, allOptions.c_str(), nullptr, nullptr);
  if (err == CL_BUILD_PROGRAM_FAILURE) {
    return Fail("The OpenCL kernels failed to build. Build log:\n" +
                    BuildLog(program.get(), device),
                ClCode(err));
  }
  if (err != CL_SUCCESS) return ClFail("Cannot build the OpenCL kernels", err);
  return program;
}

}  // namespace kyv::gpuplot
