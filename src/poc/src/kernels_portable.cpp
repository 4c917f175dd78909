// Portable variant: one lane, plain 32-bit arithmetic.
#include <cstddef>
#include <cstdint>

#include "shabal_lanes.h"

namespace kyv::poc::detail {
namespace {

// Runs the templates of shabal_lanes.h on plain uint32_t values, one message at a time. Scalar
// supplies the operations they call, and kKernels binds the instantiated functions into the table
// that PortableKernels returns. With one lane, a caller can process a single item without padding
// a group.
struct Scalar {
  using T = uint32_t;
  static constexpr size_t kLanes = 1;
  static T Load(const uint32_t* p) { return *p; }
  static void Store(uint32_t* p, T v) { *p = v; }
  static T Set1(uint32_t x) { return x; }
  static T Add(T a, T b) { return a + b; }
  static T Sub(T a, T b) { return a - b; }
  static T Xor(T a, T b) { return a ^ b; }
  template <int n>
  static T Shl(T a) { return a << n; }
  // n must lie in 1..31: with 0 the right shift would be by 32, which is undefined.
  template <int n>
  static T Rotl(T a) { return (a << n) | (a >> (32 - n)); }
  static T Xor3(T a, T b, T c) { return a ^ b ^ c; }
  static T XorAndNot(T a, T b, T c) { return a ^ (b & ~c); }
  static T Xnor(T a, T b) { return ~(a ^ b); }
};

const Kernels kKernels{SimdLevel::kPortable,
                       Scalar::kLanes,
                       &HashMessages<Scalar>,
                       &GenerateNonces<Scalar>,
                       Scalar::kLanes,  // no wide group: slower here
                       &GenerateNonces<Scalar>,
                       &ScoopHits<Scalar>};

}  // namespace

const Kernels* PortableKernels() { return &kKernels; }

}  // namespace kyv::poc::detail
