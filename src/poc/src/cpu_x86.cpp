// Processor and operating-system support for the x86 variants: CPUID for the
// instruction sets, XGETBV for the register state the OS saves (YMM for AVX2,
// opmask and ZMM for AVX-512). Queried once, on first use.
#include <cpuid.h>

#include <cstdint>

#include "kernels.h"

namespace kyv::poc::detail {
namespace {

uint64_t ReadXcr0() {
  uint32_t lo = 0, hi = 0;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return static_cast<uint64_t>(hi) << 32 | lo;
}

struct Features {
  bool sse2 = false, avx2 = false, avx512 = false;
};

Features Detect() {
  Features f;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return f;
  f.sse2 = (edx >> 26) & 1;
  const bool osxsave = (ecx >> 27) & 1;
  if (!osxsave) return f;
  const uint64_t xcr0 = ReadXcr0();
  const bool ymmState = (xcr0 & 0x6) == 0x6;     // SSE and AVX state
  const bool zmmState = (xcr0 & 0xE6) == 0xE6;   // plus opmask, ZMM_Hi256, Hi16_ZMM
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return f;
  f.avx2 = ymmState && ((ebx >> 5) & 1);
  f.avx512 = zmmState && ((ebx >> 16) & 1);
  return f;
}

}  // namespace

bool CpuSupports(SimdLevel level) {
  static const Features features = Detect();
  switch (level) {
    case SimdLevel::kPortable: return true;
    case SimdLevel::kSse2: return features.sse2;
    case SimdLevel::kAvx2: return features.avx2;
    case SimdLevel::kAvx512: return features.avx512;
  }
  return false;
}

}  // namespace kyv::poc::detail
