#include "kyv/gpuplot/cl_api.h"

namespace kyv::gpuplot {
namespace {

// The ICD loader is linked into the program: the table points at it.
constexpr ClApi linkedApi() {
  ClApi api;
#define KYV_OPENCL_LINKED(name) api.name = &::cl##name;
  KYV_OPENCL_ENTRY_POINTS(KYV_OPENCL_LINKED)
#undef KYV_OPENCL_LINKED
  return api;
}

constexpr ClApi kApi = linkedApi();

}  // namespace

Result<const ClApi*> OpenCl() { return &kApi; }

const ClApi& Cl() { return kApi; }

}  // namespace kyv::gpuplot
