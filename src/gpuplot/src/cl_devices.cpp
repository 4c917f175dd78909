/*
 * Enumerates OpenCL platforms and devices, reads their properties, and turns either the whole set
 * into printable text or one pair of indices into OpenCL ids. Listing and lookup both draw on the
 * same two id queries, so the numbers shown in the list are the ones the lookup accepts, as long
 * as the driver reports the same order. The platform query must come first because it checks that
 * the library loaded before anything goes through the function table. Nothing is cached; a call
 * asks the driver again.
 */
#include "kyv/gpuplot/cl_devices.h"

#include <cstdint>
#include <string>
#include <vector>

#include "kyv/gpuplot/cl_api.h"
#include "kyv/gpuplot/cl_error.h"

namespace kyv::gpuplot {
namespace {

// Spelled out as a number so that the check does not depend on the extension header that defines
// the name.
constexpr cl_int kPlatformNotFoundKhr = -1001;

Error NoPlatform() { return Fail("No OpenCL platform found"); }

// Every search for a device starts here, so this is where a missing OpenCL
// library is found out.
Result<std::vector<cl_platform_id>> PlatformIds() {
  if (auto api = OpenCl(); !api) return api.error();
  cl_uint count = 0;
  // First call of a pair: with no array it only reports the count, which sizes the vector for the
  // second call.
  cl_int err = Cl().GetPlatformIDs(0, nullptr, &count);
  // An ICD loader without drivers may report its own error code or succeed with a count of zero;
  // both give the same plain message instead of an error name.
  if (err == kPlatformNotFoundKhr || (err == CL_SUCCESS && count == 0)) return NoPlatform();
  if (err != CL_SUCCESS) return ClFail("Cannot list the OpenCL platforms", err);
  std::vector<cl_platform_id> ids(count);
  err = Cl().GetPlatformIDs(count, ids.data(), nullptr);
  if (err != CL_SUCCESS) return ClFail("Cannot list the OpenCL platforms", err);
  return ids;
}

// Uses the same count-then-fill pair as the platform query, for devices of all types.
Result<std::vector<cl_device_id>> DeviceIds(cl_platform_id platform) {
  cl_uint count = 0;
  cl_int err = Cl().GetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 0, nullptr, &count);
  // OpenCL reports a platform without devices as an error. Here it becomes an empty list, so one
  // such platform does not end a listing of the others.
  if (err == CL_DEVICE_NOT_FOUND) return std::vector<cl_device_id>{};
  if (err != CL_SUCCESS) return ClFail("Cannot list the OpenCL devices", err);
  std::vector<cl_device_id> ids(count);
  err = Cl().GetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, count, ids.data(), nullptr);
  if (err != CL_SUCCESS) return ClFail("Cannot list the OpenCL devices", err);
  return ids;
}

// Asks for the size, then for the text. The size OpenCL reports includes the terminating NUL,
// which is stripped because it would otherwise end up inside the joined output. A failed query
// gives an empty string, so a missing name never makes a device unusable.
std::string PlatformText(cl_platform_id platform, cl_platform_info what) {
  size_t size = 0;
  if (Cl().GetPlatformInfo(platform, what, 0, nullptr, &size) != CL_SUCCESS || size == 0) return {};
  std::string text(size, '\0');
  if (Cl().GetPlatformInfo(platform, what, size, text.data(), nullptr) != CL_SUCCESS) return {};
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// Device counterpart of PlatformText, with the same stripping of NULs and the same empty result on
// failure.
std::string DeviceText(cl_device_id device, cl_device_info what) {
  size_t size = 0;
  if (Cl().GetDeviceInfo(device, what, 0, nullptr, &size) != CL_SUCCESS || size == 0) return {};
  std::string text(size, '\0');
  if (Cl().GetDeviceInfo(device, what, size, text.data(), nullptr) != CL_SUCCESS) return {};
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// Reads one fixed-size property. T must be the type OpenCL defines for `what`: a smaller one is
// refused by the driver, a larger one is only partly written.
template <typename T>
Status DeviceValue(cl_device_id device, cl_device_info what, T& out) {
  const cl_int err = Cl().GetDeviceInfo(device, what, sizeof(T), &out, nullptr);
  if (err != CL_SUCCESS) return ClFail("Cannot query the OpenCL device", err);
  return Ok();
}

// The type is a bit field, so bits are tested in order and the first match wins: a device with
// both the GPU and CPU bits shows as "GPU".
std::string TypeText(cl_device_type type) {
  if (type & CL_DEVICE_TYPE_GPU) return "GPU";
  if (type & CL_DEVICE_TYPE_CPU) return "CPU";
  if (type & CL_DEVICE_TYPE_ACCELERATOR) return "accelerator";
  return "other";
}

// Rounds down to whole MiB: 1,572,864 bytes give "1 MiB".
std::string Mib(cl_ulong bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }

}  // namespace

// Texts may stay empty, but a number that cannot be read fails the query, since zero would look
// like a real limit.
Result<DeviceInfo> QueryDevice(cl_device_id device) {
  DeviceInfo info;
  info.name = DeviceText(device, CL_DEVICE_NAME);
  info.vendor = DeviceText(device, CL_DEVICE_VENDOR);
  info.version = DeviceText(device, CL_DEVICE_VERSION);
  cl_bool little = CL_TRUE;
  // The list is built before the loop body runs, so all six queries are made even if the first
  // fails; the error returned is the first in list order.
  for (Status s : {DeviceValue(device, CL_DEVICE_TYPE, info.type),
                   DeviceValue(device, CL_DEVICE_MAX_COMPUTE_UNITS, info.computeUnits),
                   DeviceValue(device, CL_DEVICE_GLOBAL_MEM_SIZE, info.globalMemSize),
                   DeviceValue(device, CL_DEVICE_MAX_MEM_ALLOC_SIZE, info.maxAllocSize),
                   DeviceValue(device, CL_DEVICE_MAX_WORK_GROUP_SIZE, info.maxWorkGroupSize),
                   DeviceValue(device, CL_DEVICE_ENDIAN_LITTLE, little)}) {
    if (!s) return s.error();
  }
  info.littleEndian = little == CL_TRUE;
  return info;
}

// All or nothing: one device that cannot be queried fails the whole listing.
Result<std::vector<PlatformInfo>> ListPlatforms() {
  auto platforms = PlatformIds();
  if (!platforms) return platforms.error();
  std::vector<PlatformInfo> result;
  for (cl_platform_id id : *platforms) {
    PlatformInfo platform;
    platform.name = PlatformText(id, CL_PLATFORM_NAME);
    platform.vendor = PlatformText(id, CL_PLATFORM_VENDOR);
    platform.version = PlatformText(id, CL_PLATFORM_VERSION);
    auto devices = DeviceIds(id);
    if (!devices) return devices.error();
    for (cl_device_id device : *devices) {
      auto info = QueryDevice(device);
      if (!info) return info.error();
      platform.devices.push_back(std::move(*info));
    }
    result.push_back(std::move(platform));
  }
  return result;
}

// Numbers platforms from 0, and devices from 0 again within each platform, matching the indices
// FindDevice takes.
std::string FormatDeviceList(const std::vector<PlatformInfo>& platforms) {
  std::string out;
  for (size_t p = 0; p < platforms.size(); ++p) {
    const PlatformInfo& platform = platforms[p];
    out += "Platform " + std::to_string(p) + ": " + platform.name + " (" + platform.vendor +
           ", " + platform.version + ")\n";
    if (platform.devices.empty()) out += "  no devices\n";
    for (size_t d = 0; d < platform.devices.size(); ++d) {
      const DeviceInfo& device = platform.devices[d];
      out += "  Device " + std::to_string(d) + ": " + device.name + " (" + TypeText(device.type) +
             ", " + std::to_string(device.computeUnits) + " compute units, " +
             Mib(device.globalMemSize) + " memory, " + Mib(device.maxAllocSize) +
             " largest buffer, work-group size up to " + std::to_string(device.maxWorkGroupSize) +
             ")\n";
    }
  }
  return out;
}

// Checks the platform index before asking for devices, and names the number found in the message
// so that a wrong index is easy to correct.
Result<DeviceRef> FindDevice(size_t platformIndex, size_t deviceIndex) {
  auto platforms = PlatformIds();
  if (!platforms) return platforms.error();
  const size_t platformCount = platforms->size();
  if (platformIndex >= platformCount) {
    return Fail("OpenCL platform " + std::to_string(platformIndex) + " does not exist (" +
                std::to_string(platformCount) +
                (platformCount == 1 ? " platform found)" : " platforms found)"));
  }
  cl_platform_id platform = (*platforms)[platformIndex];
  auto devices = DeviceIds(platform);
  if (!devices) return devices.error();
  const size_t deviceCount = devices->size();
  if (deviceIndex >= deviceCount) {
    return Fail("OpenCL device " + std::to_string(deviceIndex) + " does not exist on platform " +
                std::to_string(platformIndex) + " (" + std::to_string(deviceCount) +
                (deviceCount == 1 ? " device found)" : " devices found)"));
  }
  return DeviceRef{platform, (*devices)[deviceIndex]};
}

}  // namespace kyv::gpuplot
