// The OpenCL platforms and devices of this machine, by index.
//
// Platforms are numbered in the order the ICD loader reports them, devices
// within a platform in the order the platform reports all its devices
// (CL_DEVICE_TYPE_ALL): the numbers a devices file uses and `-l` prints.
// Each call asks the driver anew; any thread. Failures: no OpenCL library
// (see cl_api.h), "No OpenCL platform found", an index that does not exist
// (naming how many there are), or a failed driver call with its OpenCL error
// name.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "kyv/gpuplot/cl.h"
#include "kyv/result.h"

namespace kyv::gpuplot {

struct DeviceInfo {
  std::string name;
  std::string vendor;
  std::string version;
  cl_device_type type = 0;
  cl_uint computeUnits = 0;
  cl_ulong globalMemSize = 0;
  cl_ulong maxAllocSize = 0;
  size_t maxWorkGroupSize = 0;
  bool littleEndian = true;
};

struct PlatformInfo {
  std::string name;
  std::string vendor;
  std::string version;
  std::vector<DeviceInfo> devices;
};

Result<std::vector<PlatformInfo>> ListPlatforms();

// The listing printed by `-l`: one line per platform, one indented line per
// device with its type, compute units, memory and maximum work-group size.
std::string FormatDeviceList(const std::vector<PlatformInfo>& platforms);

struct DeviceRef {
  cl_platform_id platform = nullptr;
  cl_device_id device = nullptr;
};

Result<DeviceRef> FindDevice(size_t platformIndex, size_t deviceIndex);
Result<DeviceInfo> QueryDevice(cl_device_id device);

}  // namespace kyv::gpuplot
