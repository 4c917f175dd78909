// SSE2 variant: four lanes in 128-bit registers; nonces in four groups of
// four side by side with the state in memory (MemoryGroups). Compiled with
// -msse2 only.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "shabal_lanes.h"

namespace kyv::poc::detail {
namespace {

// Runs the templates of shabal_lanes.h on four messages at once, one 32-bit lane each. Sse2 maps
// the operations they need to SSE2 intrinsics, and kKernels collects the instantiated functions
// for Sse2Kernels to hand out.
struct Sse2 {
  using T = __m128i;
  static constexpr size_t kLanes = 4;
  // Unaligned load, because a uint32_t pointer promises only 4-byte alignment.
  static T Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void Store(uint32_t* p, T v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static T Set1(uint32_t x) { return _mm_set1_epi32(static_cast<int>(x)); }
  static T Add(T a, T b) { return _mm_add_epi32(a, b); }
  static T Sub(T a, T b) { return _mm_sub_epi32(a, b); }
  static T Xor(T a, T b) { return _mm_xor_si128(a, b); }
  template <int n>
  static T Shl(T a) { return _mm_slli_epi32(a, n); }
  template <int n>
  static T Rotl(T a) { return _mm_or_si128(_mm_slli_epi32(a, n), _mm_srli_epi32(a, 32 - n)); }
  static T Xor3(T a, T b, T c) { return _mm_xor_si128(_mm_xor_si128(a, b), c); }
  // _mm_andnot_si128 complements its first operand, so c goes first to give b & ~c.
  static T XorAndNot(T a, T b, T c) { return _mm_xor_si128(a, _mm_andnot_si128(c, b)); }
  // SSE2 has no NOT instruction; XOR with all ones inverts each bit.
  static T Xnor(T a, T b) { return _mm_xor_si128(_mm_xor_si128(a, b), _mm_set1_epi32(-1)); }
};

const Kernels kKernels{SimdLevel::kSse2,
                       Sse2::kLanes,
                       &HashMessages<Sse2>,
                       &GenerateNonces<Sse2>,
                       MemoryGroups<Sse2, 4>::kLanes,
                       &GenerateNonces<MemoryGroups<Sse2, 4>>,
                       &ScoopHits<Sse2>};

}  // namespace

const Kernels* Sse2Kernels() { return &kKernels; }

}  // namespace kyv::poc::detail
