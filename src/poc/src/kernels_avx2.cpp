// AVX2 variant: eight lanes in 256-bit registers; nonces in four groups of
// eight side by side with the state in memory (MemoryGroups). Compiled with
// -mavx2 only.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "shabal_lanes.h"

namespace kyv::poc::detail {
namespace {

struct Avx2 {
  using T = __m256i;
  static constexpr size_t kLanes = 8;
  static T Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static void Store(uint32_t* p, T v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
  static T Set1(uint32_t x) { return _mm256_set1_epi32(static_cast<int>(x)); }
  static T Add(T a, T b) { return _mm256_add_epi32(a, b); }
  static T Sub(T a, T b) { return _mm256_sub_epi32(a, b); }
  static T Xor(T a, T b) { return _mm256_xor_si256(a, b); }
  template <int n>
  static T Shl(T a) { return _mm256_slli_epi32(a, n); }
  template <int n>
  static T Rotl(T a) {
    // The one-bit rotation as an add and a shift: adds have more execution
    // units than shifts.
    if constexpr (n == 1) return _mm256_or_si256(_mm256_add_epi32(a, a), _mm256_srli_epi32(a, 31));
    return _mm256_or_si256(_mm256_slli_epi32(a, n), _mm256_srli_epi32(a, 32 - n));
  }
  static T Mul3(T a) { return _mm256_add_epi32(_mm256_add_epi32(a, a), a); }
  static T Xor3(T a, T b, T c) { return _mm256_xor_si256(_mm256_xor_si256(a, b), c); }
  static T XorAndNot(T a, T b, T c) { return _mm256_xor_si256(a, _mm256_andnot_si256(c, b)); }
  static T Xnor(T a, T b) { return _mm256_xor_si256(_mm256_xor_si256(a, b), _mm256_set1_epi32(-1)); }
};

const Kernels kKernels{SimdLevel::kAvx2,
                       Avx2::kLanes,
                       &HashMessages<Avx2>,
                       &GenerateNonces<Avx2>,
                       MemoryGroups<Avx2, 4>::kLanes,
                       &GenerateNonces<MemoryGroups<Avx2, 4>>,
                       &ScoopHits<Avx2>};

}  // namespace

const Kernels* Avx2Kernels() { return &kKernels; }

}  // namespace kyv::poc::detail
