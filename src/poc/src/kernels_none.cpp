// Builds without the x86 variants (other processors): only portable exists.
#include "kernels.h"

namespace kyv::poc::detail {

const Kernels* Sse2Kernels() { return nullptr; }
const Kernels* Avx2Kernels() { return nullptr; }
const Kernels* Avx512Kernels() { return nullptr; }
bool CpuSupports(SimdLevel level) { return level == SimdLevel::kPortable; }

}  // namespace kyv::poc::detail
