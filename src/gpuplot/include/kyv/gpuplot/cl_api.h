// The OpenCL entry points the GPU plotter calls, as one table of function
// pointers.
//
// Every OpenCL call of the plotter goes through `Cl()`. `OpenCl()` fills the
// table once (later calls return the same answer): on Linux from the ICD
// loader the program links, on Windows from OpenCL.dll, loaded at run time so
// that a machine without an OpenCL driver gets a clear error instead of the
// system's loader dialog. One implementation file per platform
// (cl_api_posix.cpp, cl_api_win32.cpp). Any thread.
//
// Failures of `OpenCl()`: "no OpenCL driver found: OpenCL.dll could not be
// loaded", or an OpenCL.dll without one of the entry points (a driver too old).
// `Cl()` may be called only after `OpenCl()` succeeded; every OpenCL object
// comes from a device found through cl_devices.h, which makes sure of that.
#pragma once

#include "kyv/gpuplot/cl.h"
#include "kyv/result.h"

// The entry points, in one list for both implementation files.
#define KYV_OPENCL_ENTRY_POINTS(X) \
  X(GetPlatformIDs)                \
  X(GetPlatformInfo)               \
  X(GetDeviceIDs)                  \
  X(GetDeviceInfo)                 \
  X(CreateContext)                 \
  X(ReleaseContext)                \
  X(CreateCommandQueue)            \
  X(ReleaseCommandQueue)           \
  X(CreateProgramWithSource)       \
  X(BuildProgram)                  \
  X(GetProgramBuildInfo)           \
  X(ReleaseProgram)                \
  X(CreateKernel)                  \
  X(GetKernelWorkGroupInfo)        \
  X(SetKernelArg)                  \
  X(ReleaseKernel)                 \
  X(CreateBuffer)                  \
  X(ReleaseMemObject)              \
  X(EnqueueNDRangeKernel)          \
  X(EnqueueReadBufferRect)         \
  X(Flush)                         \
  X(Finish)

namespace kyv::gpuplot {

// Member `Name` points to the OpenCL function `clName`.
struct ClApi {
#define KYV_OPENCL_MEMBER(name) decltype(&::cl##name) name = nullptr;
  KYV_OPENCL_ENTRY_POINTS(KYV_OPENCL_MEMBER)
#undef KYV_OPENCL_MEMBER
};

Result<const ClApi*> OpenCl();

const ClApi& Cl();

}  // namespace kyv::gpuplot
