// The OpenCL C API as the GPU plotter uses it: version 1.2, so that the
// program runs on every driver of the last decade. Include this header
// instead of <CL/cl.h>.
#pragma once

#ifndef CL_TARGET_OPENCL_VERSION
#define CL_TARGET_OPENCL_VERSION 120
#endif
#include <CL/cl.h>
