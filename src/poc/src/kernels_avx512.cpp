// AVX-512 variant: sixteen lanes in 512-bit registers, with the native
// rotate and the three-input logic instruction (vpternlogd) fusing the
// xor / and-not terms of the permutation. Compiled with -mavx512f only.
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
  // b ^ (c & ~a), the same term with its operands in another order.
  static T XorAndNotFirst(T a, T b, T c) { return _mm512_ternarylogic_epi32(a, b, c, 0xC6); }
  static T Xnor(T a, T b) { return _mm512_ternarylogic_epi32(a, b, b, 0xC3); }
};

// Thirty-two lanes as two 16-lane groups with the state in memory by plan.
//
// One group's state is 44 vectors; two groups side by side (so that their
// dependency chains through the permutation overlap) need 88 against 32
// registers, and the compiler's own spilling then makes loads the
// bottleneck. Here the register use is planned. Per step a group needs in
// registers the A word computed last (the next step's input) and some B
// words; every other A word is stored and read back 12 steps later, and C
// and the message are memory operands. Group 0 keeps all 16 B words in
// registers; group 1 keeps only those of the last ten steps (read again 3,
// 7 and 10 steps later) and reads each B word back from memory 16 steps
// after writing it. With a few temporaries that is 19 + 13 registers, so
// nothing spills, at about 3 loads and 1 store per step for group 0 and
// 4 loads and 2 stores for group 1.
struct PlannedPair {
  using V = Avx512;
  using T = V::T;
  static constexpr size_t kLanes = 2 * V::kLanes;

  // A group's state; the two 16-word arrays take the roles of B and C in
  // turn, one block each.
  struct alignas(64) Group {
    T a[12];
    T s[2][16];
  };

  // Word I of one group's message block (the block is interleaved over all
  // 32 lanes, so the words of a group are kLanes apart).
  struct GroupWords {
    const uint32_t* p;
    template <int I>
    KYV_POC_INLINE T AddTo(T b) const { return V::Add(b, V::Load(p + I * kLanes)); }
    template <int I>
    KYV_POC_INLINE T SubFrom(T c) const { return V::Sub(c, V::Load(p + I * kLanes)); }
    template <int I>
    KYV_POC_INLINE T XorInto(T t, T x) const { return V::Xor3(t, x, V::Load(p + I * kLanes)); }
  };

  // Makes the compiler finish the stores before this point and redo the
  // loads after it, so that state words travel through memory as planned
  // instead of competing for registers. Emits no instruction.
  static KYV_POC_INLINE void Barrier(const Group* g) { __asm__ __volatile__("" : : "r"(g) : "memory"); }

  // B word i - Back of step N: written in this permutation (kept in bw) or,
  // early in the permutation, still the word it started with (in bw too for
  // a group that keeps all of B in registers, else in memory).
  template <bool kFullB, int N, int Back>
  static KYV_POC_INLINE T Recent(const T* b, const T (&bw)[16]) {
    constexpr int idx = (N % 16 + 16 - Back) % 16;
    if constexpr (kFullB || N >= Back) {
      return bw[idx];
    } else {
      return b[idx];
    }
  }

  // Step N of the permutation for one group; ap holds the A word of step
  // N - 1. The last write of each A word (steps 36..47) also adds its three
  // C words, which is the permutation's final A += C. With kFullB all of B
  // is in bw and only the final words (steps 32..47, the next block's C) go
  // to memory.
  template <bool kFullB, int N, class M>
  static KYV_POC_INLINE void Step(Group& g, T* b, const T* c, const M& m, T w, T& ap, T (&bw)[16]) {
    constexpr int i = N % 16, k = N % 12;
    T a = g.a[k];
    if constexpr (N < 2) a = V::Xor(a, w);
    T t = Times5<V>(V::template Rotl<15>(ap));
    t = Times3<V>(V::Xor3(a, t, c[(8 - i + 16) % 16]));
    // b[i-10] is not needed in a register after this step in the windowed
    // group: pass it first so that it is the operand the instruction
    // overwrites.
    const T x = V::XorAndNotFirst(Recent<kFullB, N, 10>(b, bw), Recent<kFullB, N, 3>(b, bw),
                                  Recent<kFullB, N, 7>(b, bw));
    ap = m.template XorInto<i>(t, x);
    if constexpr (kFullB) {
      bw[i] = V::Xnor(V::template Rotl<1>(bw[i]), ap);
      if constexpr (N >= 32) b[i] = bw[i];
    } else {
      bw[i] = V::Xnor(V::template Rotl<1>(b[i]), ap);
      b[i] = bw[i];
    }
    if constexpr (N >= 36) {
      // The C words summed first, off the chain into the next permutation.
      const T sum = V::Add(ap, V::Add(V::Add(c[(k + 3) % 16], c[(k + 15) % 16]), c[(k + 27) % 16]));
      g.a[k] = sum;
      if constexpr (N == 47) ap = sum;
    } else {
      g.a[k] = ap;
    }
  }

  // Group 0 keeps all of B in registers (16 + 3), group 1 the last ten B
  // words (10 + 3): together they fit the 32 registers.
  template <class M0, class M1, int... N>
  static KYV_POC_INLINE void Steps(Group* g, int bs, const M0& m0, const M1& m1, T w0, T w1, T (&bw0)[16],
                                   T& ap0, T& ap1, std::integer_sequence<int, N...>) {
    T bw1[16];
    ((Step<true, N>(g[0], g[0].s[bs], g[0].s[bs ^ 1], m0, N == 0 ? w0 : w1, ap0, bw0),
      Step<false, N>(g[1], g[1].s[bs], g[1].s[bs ^ 1], m1, N == 0 ? w0 : w1, ap1, bw1), Barrier(g)),
     ...);
  }

  // The permutation with counter w for both groups; s[bs] is B, s[bs ^ 1] C;
  // group 0's B comes in bw0.
  template <class M0, class M1>
  static KYV_POC_INLINE void Permute(Group* g, int bs, const M0& m0, const M1& m1, uint64_t w, T (&bw0)[16],
                                     T (&ap)[2]) {
    Barrier(g);
    Steps(g, bs, m0, m1, V::Set1(static_cast<uint32_t>(w)), V::Set1(static_cast<uint32_t>(w >> 32)), bw0,
          ap[0], ap[1], std::make_integer_sequence<int, 48>());
    Barrier(g);
  }

  // B of the next permutation from the array that held C: rotl(b - prev +
  // cur, 17), each term only when its flag is set (the previous block's
  // C -= M, this block's B += M, the rotation that opens the permutation).
  // Into bw with kFullB, else in place.
  template <bool kSub, bool kAdd, bool kFullB, class Prev, class Cur, int... I>
  static KYV_POC_INLINE void NextB(T* b, const Prev& prev, const Cur& cur, T (&bw)[16],
                                   std::integer_sequence<int, I...>) {
    auto one = [&]<int J>() {
      T x = b[J];
      if constexpr (kSub) x = prev.template SubFrom<J>(x);
      if constexpr (kAdd) x = cur.template AddTo<J>(x);
      x = V::template Rotl<17>(x);
      if constexpr (kFullB) {
        bw[J] = x;
      } else {
        b[J] = x;
      }
    };
    (one.template operator()<I>(), ...);
  }

  template <bool kSub, bool kAdd, class Prev0, class Prev1, class Cur0, class Cur1>
  static KYV_POC_INLINE void NextB(Group* g, int bs, const Prev0& p0, const Prev1& p1, const Cur0& c0,
                                   const Cur1& c1, T (&bw0)[16]) {
    NextB<kSub, kAdd, true>(g[0].s[bs], p0, c0, bw0, std::make_integer_sequence<int, 16>());
    NextB<kSub, kAdd, false>(g[1].s[bs], p1, c1, bw0, std::make_integer_sequence<int, 16>());
  }

  // One block as a function of its own (see KYV_POC_BLOCK): the next B from
  // the array that held C (minus the previous block's words prev, when
  // given; plus this block's words cur when `add`), then the permutation on
  // cur. Group 0's B stays in registers from one to the other.
  template <class Cur>
  static KYV_POC_BLOCK void Block(Group* g, int bs, const GroupWords* prev, const Cur (&cur)[2], bool add,
                                  uint64_t w, T (&ap)[2]) {
    // Local copies of the message pointers, which the barriers between the
    // steps would otherwise make the compiler load again each step.
    const Cur c0 = cur[0], c1 = cur[1];
    T bw0[16];
    if (prev != nullptr) {
      const GroupWords p0 = prev[0], p1 = prev[1];
      NextB<true, true>(g, bs, p0, p1, c0, c1, bw0);
    } else if (add) {
      NextB<false, true>(g, bs, c0, c1, c0, c1, bw0);
    } else {
      NextB<false, false>(g, bs, c0, c1, c0, c1, bw0);
    }
    T a[2] = {ap[0], ap[1]};
    Permute(g, bs, c0, c1, w, bw0, a);
    ap[0] = a[0];
    ap[1] = a[1];
  }

  // The contract of the generic HashBlocks (shabal_lanes.h), for 32 lanes.
  template <class BlockFn, class Last>
  static void HashBlocks(size_t blocks, const BlockFn& block, const Last& last, uint32_t* out) {
    Group g[2];
    for (Group& x : g) {
      for (int i = 0; i < 12; ++i) x.a[i] = V::Set1(kIvA[i]);
      for (int i = 0; i < 16; ++i) x.s[0][i] = V::Set1(kIvB[i]);
      for (int i = 0; i < 16; ++i) x.s[1][i] = V::Set1(kIvC[i]);
    }
    auto words = [&](size_t n, size_t group) { return GroupWords{block(n) + group * V::kLanes}; };
    // The final block: as given (a copy with its padding) or the padding
    // block alone.
    constexpr bool kPadOnly = !requires { last.p; };
    auto lastWords = [&](size_t group) {
      if constexpr (kPadOnly) {
        return PadBlock<V>{};
      } else {
        return GroupWords{last.p + group * V::kLanes};
      }
    };
    using LastWords = decltype(lastWords(0));
    const LastWords lw[2] = {lastWords(0), lastWords(1)};
    int bs = 0;
    uint64_t w = 1;
    T ap[2] = {V::Set1(kIvA[11]), V::Set1(kIvA[11])};
    GroupWords prev[2] = {}, cur[2] = {};
    for (size_t n = 0; n < blocks; ++n, ++w, bs ^= 1) {
      cur[0] = words(n, 0);
      cur[1] = words(n, 1);
      Block(g, bs, n == 0 ? nullptr : prev, cur, true, w, ap);
      prev[0] = cur[0];
      prev[1] = cur[1];
    }
    // Finalisation: four permutations on the last block with the same
    // counter, B and C swapping between them.
    Block(g, bs, blocks == 0 ? nullptr : prev, lw, true, w, ap);
    for (int r = 0; r < 3; ++r) {
      bs ^= 1;
      Block(g, bs, nullptr, lw, false, w, ap);
    }
    for (size_t group = 0; group < 2; ++group)
      for (int i = 0; i < 8; ++i) V::Store(out + i * kLanes + group * V::kLanes, g[group].s[bs][8 + i]);
  }
};

const Kernels kKernels{SimdLevel::kAvx512,
                       Avx512::kLanes,
                       &HashMessages<Avx512>,
                       &GenerateNonces<Avx512>,
                       PlannedPair::kLanes,
                       &GenerateNonces<PlannedPair>,
                       &ScoopHits<Avx512>};

}  // namespace

const Kernels* Avx512Kernels() { return &kKernels; }

}  // namespace kyv::poc::detail
