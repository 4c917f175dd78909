// AVX-512 variant: sixteen lanes in 512-bit registers, with the native
// rotate and the three-input logic instruction (vpternlogd) fusing the
// xor / and-not terms of the permutation; nonces in four groups of sixteen
// side by side with the state in memory (MemoryGroups). Compiled with
// -mavx512f only.
// GCC 12 warns inside its own intrinsics header (_mm512_undefined_epi32 used
// as the unmasked pass-through operand of vprold); the value is never read.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "shabal_lanes.h"

namespace kyv::poc::detail {
namespace {

struct Avx512 {
  using T = __m512i;
  static constexpr size_t kLanes = 16;
  static T Load(const uint32_t* p) { return _mm512_loadu_si512(p); }
  static void Store(uint32_t* p, T v) { _mm512_storeu_si512(p, v); }
  static T Set1(uint32_t x) { return _mm512_set1_epi32(static_cast<int>(x)); }
  static T Add(T a, T b) { return _mm512_add_epi32(a, b); }
  static T Sub(T a, T b) { return _mm512_sub_epi32(a, b); }
  static T Xor(T a, T b) { return _mm512_xor_si512(a, b); }
  template <int n>
  static T Shl(T a) { return _mm512_slli_epi32(a, n); }
  template <int n>
  static T Rotl(T a) { return _mm512_rol_epi32(a, n); }
  // Truth tables over (a, b, c) = (0xF0, 0xCC, 0xAA).
  static T Xor3(T a, T b, T c) { return _mm512_ternarylogic_epi32(a, b, c, 0x96); }
  static T XorAndNot(T a, T b, T c) { return _mm512_ternarylogic_epi32(a, b, c, 0xB4); }
  static T Xnor(T a, T b) { return _mm512_ternarylogic_epi32(a, b, b, 0xC3); }
};

const Kernels kKernels{SimdLevel::kAvx512,
                       Avx512::kLanes,
                       &HashMessages<Avx512>,
                       &GenerateNonces<Avx512>,
                       MemoryGroups<Avx512, 4>::kLanes,
                       &GenerateNonces<MemoryGroups<Avx512, 4>>,
                       &ScoopHits<Avx512>};

}  // namespace

const Kernels* Avx512Kernels() { return &kKernels; }

}  // namespace kyv::poc::detail
