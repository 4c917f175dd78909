// Shabal-256 over V::kLanes messages side by side, generic over a vector type.
//
// Included only by the kernels_<set>.cpp files, each of which defines a
// vector type V with these static members and instantiates the templates:
//   using T; kLanes; Load(const uint32_t*); Store(uint32_t*, T); Set1(uint32_t);
//   Add, Sub, Xor (T, T); Shl<n>, Rotl<n> (T); Xor3(a, b, c) = a ^ b ^ c;
//   XorAndNot(a, b, c) = a ^ (b & ~c); Xnor(a, b) = ~(a ^ b);
// Messages are given as lane-interleaved 32-bit words: word w of lane l at
// p[w * kLanes + l]. Everything here is a template on V inside an anonymous
// namespace so that code compiled for one instruction set can never be
// picked by the linker for another. No failure modes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "kernels.h"

// Forced inlining makes one permutation a straight run of vector code with
// constant indices; each permutation is a function of its own
// (KYV_POC_BLOCK), called once per block, so that no function holds more
// than one permutation's code: a body with every permutation of a hash
// inlined takes the compiler minutes and allocates registers worse.
// Unoptimised (debug) builds keep plain calls, which compile in a fraction
// of the time.
#if defined(__GNUC__) && defined(__OPTIMIZE__)
#define KYV_POC_INLINE inline __attribute__((always_inline))
#define KYV_POC_BLOCK __attribute__((noinline))
#else
#define KYV_POC_INLINE inline
#define KYV_POC_BLOCK
#endif

namespace kyv::poc::detail {
namespace {

// State after the two prefix blocks (W = 1).
constexpr uint32_t kIvA[12] = {0x52F84552, 0xE54B7999, 0x2D8EE3EC, 0xB9645191, 0xE0078B86, 0xBB7C44C9,
                               0xD2B5C1CA, 0xB0D2EB8C, 0x14CE5A45, 0x22AF50DC, 0xEFFDBC6B, 0xEB21B74A};
constexpr uint32_t kIvB[16] = {0xB555C6EE, 0x3E710596, 0xA72A652F, 0x9301515F, 0xDA28C1FA, 0x696FD868,
                               0x9CB6BF72, 0x0AFE4002, 0xA6E03615, 0x5138C1D4, 0xBE216306, 0xB38B8890,
                               0x3EA8B96B, 0x3299ACE4, 0x30924DD4, 0x55CB34A5};
constexpr uint32_t kIvC[16] = {0xB405F031, 0xC4233EBA, 0xB3733979, 0xC0DD9D55, 0xC51C28AE, 0xA327B8E1,
                               0x56C56167, 0xED614433, 0x88B59D60, 0x60E2CEBA, 0x758B4B8B, 0x83E82A7F,
                               0xBC968828, 0xE6E00BF7, 0xBA839E55, 0x9B491C60};

// Message access: Words<V>{p} reads word i of the block for every lane; the
// padding-only block (0x80 then zeros) is the separate type PadBlock, which
// folds its constant words away.
template <class V>
struct Words {
  const uint32_t* p;
  template <int I>
  KYV_POC_INLINE typename V::T Get() const { return V::Load(p + I * V::kLanes); }
  template <int I>
  KYV_POC_INLINE typename V::T AddTo(typename V::T b) const { return V::Add(b, Get<I>()); }
  template <int I>
  KYV_POC_INLINE typename V::T SubFrom(typename V::T c) const { return V::Sub(c, Get<I>()); }
  template <int I>
  KYV_POC_INLINE typename V::T XorInto(typename V::T t, typename V::T x) const {
    return V::Xor3(t, x, Get<I>());
  }
};

template <class V>
struct PadBlock {
  template <int I>
  KYV_POC_INLINE typename V::T AddTo(typename V::T b) const {
    if constexpr (I == 0) return V::Add(b, V::Set1(0x80));
    return b;
  }
  template <int I>
  KYV_POC_INLINE typename V::T XorInto(typename V::T t, typename V::T x) const {
    if constexpr (I == 0) return V::Xor3(t, x, V::Set1(0x80));
    return V::Xor(t, x);
  }
};

// 5 * x and 3 * x modulo 2^32: the vector type's own Mul5 / Mul3 when it
// has them (a multiply can run on other execution units than the shifts),
// else a shift and an add.
template <class V>
KYV_POC_INLINE typename V::T Times5(typename V::T x) {
  if constexpr (requires { V::Mul5(x); }) {
    return V::Mul5(x);
  } else {
    return V::Add(x, V::template Shl<2>(x));
  }
}

template <class V>
KYV_POC_INLINE typename V::T Times3(typename V::T x) {
  if constexpr (requires { V::Mul3(x); }) {
    return V::Mul3(x);
  } else {
    return V::Add(x, V::template Shl<1>(x));
  }
}

// Two vectors of V side by side, one vector type of 2 * V::kLanes lanes.
// Every operation is done on both halves, so the two halves' dependency
// chains through the permutation run interleaved and hide each other's
// latency. Lane l < V::kLanes is lane l of the first half.
template <class V>
struct Pair {
  struct T {
    typename V::T lo, hi;
  };
  static constexpr size_t kLanes = 2 * V::kLanes;
  static KYV_POC_INLINE T Load(const uint32_t* p) { return {V::Load(p), V::Load(p + V::kLanes)}; }
  static KYV_POC_INLINE void Store(uint32_t* p, T v) {
    V::Store(p, v.lo);
    V::Store(p + V::kLanes, v.hi);
  }
  static KYV_POC_INLINE T Set1(uint32_t x) {
    const typename V::T s = V::Set1(x);
    return {s, s};
  }
  static KYV_POC_INLINE T Add(T a, T b) { return {V::Add(a.lo, b.lo), V::Add(a.hi, b.hi)}; }
  static KYV_POC_INLINE T Sub(T a, T b) { return {V::Sub(a.lo, b.lo), V::Sub(a.hi, b.hi)}; }
  static KYV_POC_INLINE T Xor(T a, T b) { return {V::Xor(a.lo, b.lo), V::Xor(a.hi, b.hi)}; }
  template <int n>
  static KYV_POC_INLINE T Shl(T a) { return {V::template Shl<n>(a.lo), V::template Shl<n>(a.hi)}; }
  template <int n>
  static KYV_POC_INLINE T Rotl(T a) { return {V::template Rotl<n>(a.lo), V::template Rotl<n>(a.hi)}; }
  static KYV_POC_INLINE T Mul5(T a) { return {Times5<V>(a.lo), Times5<V>(a.hi)}; }
  static KYV_POC_INLINE T Mul3(T a) { return {Times3<V>(a.lo), Times3<V>(a.hi)}; }
  static KYV_POC_INLINE T Xor3(T a, T b, T c) { return {V::Xor3(a.lo, b.lo, c.lo), V::Xor3(a.hi, b.hi, c.hi)}; }
  static KYV_POC_INLINE T XorAndNot(T a, T b, T c) {
    return {V::XorAndNot(a.lo, b.lo, c.lo), V::XorAndNot(a.hi, b.hi, c.hi)};
  }
  static KYV_POC_INLINE T Xnor(T a, T b) { return {V::Xnor(a.lo, b.lo), V::Xnor(a.hi, b.hi)}; }
};

// G groups of V::kLanes lanes each, G * V::kLanes lanes in all, with the
// whole state in memory and the steps of the groups interleaved.
//
// One group's permutation is a chain of 48 dependent steps, each a handful
// of two-cycle vector operations long; a group alone leaves most of the
// execution units idle. Several groups side by side fill them, but their
// state (44 vectors each) is far more than the 16 registers of SSE2 and
// AVX2 or the 32 of AVX-512, and the compiler's own spilling of that much
// state makes loads the bottleneck. Here the plan is explicit: every state word lives in memory
// (L1) and is read as an operand where a step needs it; only the A word
// each group computed last, the next step's input, stays in a register.
// That is about seven loads and two stores per step and group, well within
// what the load and store units do alongside the arithmetic.
//
// The code is kept small enough for the processor's decoded-instruction
// cache: the permutation's three rounds of 16 steps are one loop. A is a
// queue in time for that: step n of the permutation reads the A word step
// n - 12 wrote, at slot n, and writes slot n + 12, so round j's steps are
// the same code on slots 16j onwards. The last twelve slots, plus their C
// words (the permutation's final A += C), become the first twelve of the
// next permutation.
//
// The message block is interleaved over all G * V::kLanes lanes, so group
// g's word I is at p + I * kLanes + g * V::kLanes.
template <class V, int G>
struct MemoryGroups {
  using T = typename V::T;
  static constexpr size_t kLanes = G * V::kLanes;

  // A group's state: the A queue, and two 16-word arrays that take the
  // roles of B and C in turn, one block each.
  struct alignas(64) Group {
    T a[60];
    T s[2][16];
  };

  struct GroupWords {
    const uint32_t* p;
    template <int I>
    KYV_POC_INLINE T AddTo(T b) const { return V::Add(b, V::Load(p + I * kLanes)); }
    template <int I>
    KYV_POC_INLINE T SubFrom(T c) const { return V::Sub(c, V::Load(p + I * kLanes)); }
    template <int I>
    KYV_POC_INLINE T XorInto(T t, T x) const { return V::Xor3(t, x, V::Load(p + I * kLanes)); }
  };

  // Makes the compiler complete the stores before this point and redo the
  // loads after it, so that state words travel through memory as planned
  // instead of competing for registers. Emits no instruction.
  static KYV_POC_INLINE void Barrier(const Group* g) { __asm__ __volatile__("" : : "r"(g) : "memory"); }

  // Step i of a round for one group: aq is the round's part of the A queue,
  // b and c are B and C; ap holds the A word of the step before and
  // receives this step's.
  template <int i, class M>
  static KYV_POC_INLINE void Step(T* aq, T* b, const T* c, const M& m, T& ap) {
    T t = Times5<V>(V::template Rotl<15>(ap));
    t = Times3<V>(V::Xor3(aq[i], t, c[(8 - i + 16) % 16]));
    const T x = V::XorAndNot(b[(i + 13) % 16], b[(i + 9) % 16], b[(i + 6) % 16]);
    ap = m.template XorInto<i>(t, x);
    b[i] = V::Xnor(V::template Rotl<1>(b[i]), ap);
    aq[i + 12] = ap;
  }

  // Step i of every group, then the barrier.
  template <int i, class M, int... J>
  static KYV_POC_INLINE void Steps(Group* g, size_t round, int bs, const M (&m)[G], T (&ap)[G],
                                   std::integer_sequence<int, J...>) {
    (Step<i>(g[J].a + 16 * round, g[J].s[bs], g[J].s[bs ^ 1], m[J], ap[J]), ...);
    Barrier(g);
  }

  template <class M, int... I>
  static KYV_POC_INLINE void Round(Group* g, size_t round, int bs, const M (&m)[G], T (&ap)[G],
                                   std::integer_sequence<int, I...>) {
    (Steps<I>(g, round, bs, m, ap, std::make_integer_sequence<int, G>()), ...);
  }

  // B of the next permutation from the array that held C: rotl(b - prev +
  // cur, 17), each term only when its flag is set (the previous block's
  // C -= M, this block's B += M, the rotation that opens the permutation).
  template <bool kSub, bool kAdd, class Prev, class Cur, int... I>
  static KYV_POC_INLINE void NextB(T* b, const Prev& prev, const Cur& cur, std::integer_sequence<int, I...>) {
    auto one = [&]<int J>() {
      T x = b[J];
      if constexpr (kSub) x = prev.template SubFrom<J>(x);
      if constexpr (kAdd) x = cur.template AddTo<J>(x);
      b[J] = V::template Rotl<17>(x);
    };
    (one.template operator()<I>(), ...);
  }

  // The permutation's final A += C: slot 48 + k holds A word k as the
  // steps left it; it goes to slot k with its three C words added.
  template <int... K>
  static KYV_POC_INLINE void AddC(T* a, const T* c, std::integer_sequence<int, K...>) {
    ((a[K] = V::Add(a[48 + K], V::Add(V::Add(c[(K + 3) % 16], c[(K + 15) % 16]), c[(K + 27) % 16]))), ...);
  }

  // One block as a function of its own (see KYV_POC_BLOCK): the next B
  // from the array that held C (minus the previous block's words prev, when
  // given; plus this block's words cur when `add`), then the permutation
  // with counter w on cur.
  template <class Cur>
  static KYV_POC_BLOCK void Block(Group* g, int bs, const GroupWords* prev, const Cur (&cur)[G], bool add,
                                  uint64_t w) {
    // Local copies of the message pointers, which the barriers between the
    // steps would otherwise make the compiler load again each step.
    Cur m[G];
    for (int j = 0; j < G; ++j) m[j] = cur[j];
    const T w0 = V::Set1(static_cast<uint32_t>(w)), w1 = V::Set1(static_cast<uint32_t>(w >> 32));
    for (int j = 0; j < G; ++j) {
      T* b = g[j].s[bs];
      if (prev != nullptr) {
        NextB<true, true>(b, prev[j], m[j], std::make_integer_sequence<int, 16>());
      } else if (add) {
        NextB<false, true>(b, m[j], m[j], std::make_integer_sequence<int, 16>());
      } else {
        NextB<false, false>(b, m[j], m[j], std::make_integer_sequence<int, 16>());
      }
      g[j].a[0] = V::Xor(g[j].a[0], w0);
      g[j].a[1] = V::Xor(g[j].a[1], w1);
    }
    Permute(g, bs, m, std::make_integer_sequence<int, G>());
    for (int j = 0; j < G; ++j) AddC(g[j].a, g[j].s[bs ^ 1], std::make_integer_sequence<int, 12>());
  }

  // The three rounds. Every index into ap is a constant (no loop over the
  // groups here), so that the compiler keeps the G words in registers
  // instead of in an array in memory that each barrier would clobber.
  template <class M, int... J>
  static KYV_POC_INLINE void Permute(Group* g, int bs, const M (&m)[G], std::integer_sequence<int, J...> groups) {
    T ap[G] = {g[J].a[11]...};
    Barrier(g);
    for (size_t round = 0; round < 3; ++round) Round(g, round, bs, m, ap, std::make_integer_sequence<int, 16>());
    (void)groups;
  }

  // The contract of the generic HashBlocks, for G * V::kLanes lanes.
  template <class BlockFn, class Last>
  static void HashBlocks(size_t blocks, const BlockFn& block, const Last& last, uint32_t* out) {
    Group g[G];
    for (Group& x : g) {
      for (int i = 0; i < 12; ++i) x.a[i] = V::Set1(kIvA[i]);
      for (int i = 0; i < 16; ++i) x.s[0][i] = V::Set1(kIvB[i]);
      for (int i = 0; i < 16; ++i) x.s[1][i] = V::Set1(kIvC[i]);
    }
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
    LastWords lw[G];
    for (int j = 0; j < G; ++j) lw[j] = lastWords(j);
    int bs = 0;
    uint64_t w = 1;
    GroupWords prev[G] = {}, cur[G] = {};
    for (size_t n = 0; n < blocks; ++n, ++w, bs ^= 1) {
      const uint32_t* p = block(n);
      for (int j = 0; j < G; ++j) cur[j] = GroupWords{p + j * V::kLanes};
      Block(g, bs, n == 0 ? nullptr : prev, cur, true, w);
      for (int j = 0; j < G; ++j) prev[j] = cur[j];
    }
    // Finalisation: four permutations on the last block with the same
    // counter, B and C swapping between them.
    Block(g, bs, blocks == 0 ? nullptr : prev, lw, true, w);
    for (int r = 0; r < 3; ++r) {
      bs ^= 1;
      Block(g, bs, nullptr, lw, false, w);
    }
    for (int j = 0; j < G; ++j)
      for (int i = 0; i < 8; ++i) V::Store(out + i * kLanes + j * V::kLanes, g[j].s[bs][8 + i]);
  }
};

template <class V, int N, class M>
KYV_POC_INLINE void Step(typename V::T* a, typename V::T* b, const typename V::T* c, const M& m) {
  constexpr int j = N / 16, i = N % 16;
  constexpr int k = (i + 16 * j) % 12, kp = (k + 11) % 12;
  typename V::T t = Times5<V>(V::template Rotl<15>(a[kp]));
  t = Times3<V>(V::Xor3(a[k], t, c[(8 - i + 16) % 16]));
  typename V::T x = V::XorAndNot(b[(i + 13) % 16], b[(i + 9) % 16], b[(i + 6) % 16]);
  a[k] = m.template XorInto<i>(t, x);
  b[i] = V::Xnor(V::template Rotl<1>(b[i]), a[k]);
}

template <class V, class M, int... N>
KYV_POC_INLINE void Steps(typename V::T* a, typename V::T* b, const typename V::T* c, const M& m,
                          std::integer_sequence<int, N...>) {
  (Step<V, N>(a, b, c, m), ...);
}

template <class V, int... I>
KYV_POC_INLINE void RotateB(typename V::T* b, std::integer_sequence<int, I...>) {
  ((b[I] = V::template Rotl<17>(b[I])), ...);
}

template <class V, int... J>
KYV_POC_INLINE void AddC(typename V::T* a, const typename V::T* c, std::integer_sequence<int, J...>) {
  ((a[J % 12] = V::Add(a[J % 12], c[(J + 3) % 16])), ...);
}

template <class V, class M>
KYV_POC_INLINE void Permute(typename V::T* a, typename V::T* b, const typename V::T* c, const M& m) {
  RotateB<V>(b, std::make_integer_sequence<int, 16>());
  Steps<V>(a, b, c, m, std::make_integer_sequence<int, 48>());
  AddC<V>(a, c, std::make_integer_sequence<int, 36>());
}

template <class V, class M, int... I>
KYV_POC_INLINE void AddM(typename V::T* b, const M& m, std::integer_sequence<int, I...>) {
  ((b[I] = m.template AddTo<I>(b[I])), ...);
}

template <class V, int... I>
KYV_POC_INLINE void SubM(typename V::T* c, const Words<V>& m, std::integer_sequence<int, I...>) {
  ((c[I] = m.template SubFrom<I>(c[I])), ...);
}

template <class V>
KYV_POC_INLINE void XorW(typename V::T* a, uint64_t w) {
  a[0] = V::Xor(a[0], V::Set1(static_cast<uint32_t>(w)));
  a[1] = V::Xor(a[1], V::Set1(static_cast<uint32_t>(w >> 32)));
}

// One permutation with counter w, as a function of its own: B += M first
// when `add`, C -= M after it when `sub` (both for a full block of a
// message; the final block adds M once, then is permuted four times);
// afterwards the caller swaps the roles of b and c. The state arrays are
// distinct, which lets the compiler keep their words in registers between
// the steps. One body per message type, with the flags tested at run time,
// keeps the code to two permutations per vector type.
template <class V, class M>
KYV_POC_BLOCK void Block(typename V::T* __restrict a, typename V::T* __restrict b,
                         typename V::T* __restrict c, const M& m, uint64_t w, bool add, bool sub) {
  if (add) AddM<V>(b, m, std::make_integer_sequence<int, 16>());
  XorW<V>(a, w);
  Permute<V>(a, b, c, m);
  // The padding-only block is never a full block: it has nothing to subtract.
  if constexpr (requires { m.template SubFrom<0>(c[0]); }) {
    if (sub) SubM<V>(c, m, std::make_integer_sequence<int, 16>());
  }
}

template <class V, int... I>
KYV_POC_INLINE void Init(typename V::T* x, const uint32_t* iv, std::integer_sequence<int, I...>) {
  ((x[I] = V::Set1(iv[I])), ...);
}

template <class V, int... I>
KYV_POC_INLINE void StoreDigest(const typename V::T* c, uint32_t* out, std::integer_sequence<int, I...>) {
  (V::Store(out + I * V::kLanes, c[8 + I]), ...);
}

// Hashes `blocks` full blocks supplied by block(b) (a pointer to interleaved
// words), then the final block `last` (Words<V> or PadBlock<V>); writes the
// 8 digest words per lane, interleaved, to out.
template <class V, class BlockFn, class Last>
KYV_POC_INLINE void HashBlocks(size_t blocks, const BlockFn& block, const Last& last, uint32_t* out) {
  using T = typename V::T;
  alignas(64) T a[12], p[16], q[16];
  Init<V>(a, kIvA, std::make_integer_sequence<int, 12>());
  Init<V>(p, kIvB, std::make_integer_sequence<int, 16>());
  Init<V>(q, kIvC, std::make_integer_sequence<int, 16>());
  T* b = p;
  T* c = q;
  uint64_t w = 1;
  for (size_t n = 0; n < blocks; ++n, ++w) {
    Block<V>(a, b, c, Words<V>{block(n)}, w, true, true);
    std::swap(b, c);
  }
  // Finalisation: four permutations on the last block with the same counter.
  Block<V>(a, b, c, last, w, true, false);
  for (int r = 0; r < 3; ++r) {
    std::swap(b, c);
    Block<V>(a, b, c, last, w, false, false);
  }
  StoreDigest<V>(b, out, std::make_integer_sequence<int, 8>());
}

// A message of one full block and the final block `last`, for the short
// fixed messages of scoop hits: its permutations inlined (the final four as
// two turns of a loop), few enough for the compiler to handle quickly, and
// the state stays in registers from one to the next.
template <class V>
KYV_POC_INLINE void HashOneBlock(const Words<V>& first, const Words<V>& last, uint32_t* out) {
  using T = typename V::T;
  T a[12], b[16], c[16];
  Init<V>(a, kIvA, std::make_integer_sequence<int, 12>());
  Init<V>(b, kIvB, std::make_integer_sequence<int, 16>());
  Init<V>(c, kIvC, std::make_integer_sequence<int, 16>());
  AddM<V>(b, first, std::make_integer_sequence<int, 16>());
  XorW<V>(a, 1);
  Permute<V>(a, b, c, first);
  SubM<V>(c, first, std::make_integer_sequence<int, 16>());
  AddM<V>(c, last, std::make_integer_sequence<int, 16>());
  for (int r = 0; r < 2; ++r) {
    XorW<V>(a, 2);
    Permute<V>(a, c, b, last);
    XorW<V>(a, 2);
    Permute<V>(a, b, c, last);
  }
  StoreDigest<V>(b, out, std::make_integer_sequence<int, 8>());
}

// HashBlocks, or the vector type's own V::HashBlocks with the same contract
// when it has one (a kernel that plans its register use by hand).
template <class V, class BlockFn, class Last>
KYV_POC_INLINE void HashBlocksOf(size_t blocks, const BlockFn& block, const Last& last, uint32_t* out) {
  if constexpr (requires { V::HashBlocks(blocks, block, last, out); }) {
    V::HashBlocks(blocks, block, last, out);
  } else {
    HashBlocks<V>(blocks, block, last, out);
  }
}

// Hashes an interleaved message of `words` 32-bit words (a multiple of 4
// bytes, as every input of nonce generation is).
template <class V>
void HashInterleaved(const uint32_t* msg, size_t words, uint32_t* out) {
  constexpr size_t L = V::kLanes;
  const size_t blocks = words / 16, tail = words % 16;
  auto block = [msg](size_t n) { return msg + n * 16 * L; };
  if (tail == 0) {
    HashBlocksOf<V>(blocks, block, PadBlock<V>{}, out);
    return;
  }
  alignas(64) uint32_t last[16 * L] = {};
  std::memcpy(last, msg + blocks * 16 * L, tail * L * sizeof(uint32_t));
  for (size_t l = 0; l < L; ++l) last[tail * L + l] = 0x80;
  HashBlocksOf<V>(blocks, block, Words<V>{last}, out);
}

KYV_POC_INLINE uint32_t LoadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Shabal256 of V::kLanes byte messages of equal size.
template <class V>
void HashMessages(const uint8_t* const* messages, size_t size, Digest* digests) {
  constexpr size_t L = V::kLanes;
  alignas(64) uint32_t buf[16 * L];
  auto block = [&](size_t n) {
    for (size_t w = 0; w < 16; ++w)
      for (size_t l = 0; l < L; ++l) buf[w * L + l] = LoadLe32(messages[l] + n * 64 + w * 4);
    return static_cast<const uint32_t*>(buf);
  };
  const size_t blocks = size / 64, tail = size % 64;
  alignas(64) uint32_t last[16 * L];
  for (size_t l = 0; l < L; ++l) {
    uint8_t pad[64] = {};
    if (tail) std::memcpy(pad, messages[l] + blocks * 64, tail);
    pad[tail] = 0x80;
    for (size_t w = 0; w < 16; ++w) last[w * L + l] = LoadLe32(pad + w * 4);
  }
  alignas(64) uint32_t out[8 * L];
  HashBlocks<V>(blocks, block, Words<V>{last}, out);
  for (size_t l = 0; l < L; ++l)
    for (size_t w = 0; w < 8; ++w)
      for (size_t byte = 0; byte < 4; ++byte)
        digests[l][w * 4 + byte] = static_cast<uint8_t>(out[w * L + l] >> (8 * byte));
}

// Nonce buffers G and final hashes F of kLanes nonces (layout in kernels.h).
template <class V>
void GenerateNonces(uint64_t account, uint64_t start, uint32_t* g) {
  constexpr size_t L = V::kLanes;
  for (size_t l = 0; l < L; ++l) {
    const uint64_t nonce = start + l;
    g[(kNonceWords - 4) * L + l] = __builtin_bswap32(static_cast<uint32_t>(account >> 32));
    g[(kNonceWords - 3) * L + l] = __builtin_bswap32(static_cast<uint32_t>(account));
    g[(kNonceWords - 2) * L + l] = __builtin_bswap32(static_cast<uint32_t>(nonce >> 32));
    g[(kNonceWords - 1) * L + l] = __builtin_bswap32(static_cast<uint32_t>(nonce));
  }
  // Each 32-byte hash covers the (up to) 4096 bytes that follow it.
  for (size_t pos = kNonceWords - 4; pos >= 8; pos -= 8) {
    const size_t words = kNonceWords - pos < 1024 ? kNonceWords - pos : 1024;
    HashInterleaved<V>(g + pos * L, words, g + (pos - 8) * L);
  }
  HashInterleaved<V>(g, kNonceWords, g + kNonceWords * L);
}

// Hits of kLanes consecutive 64-byte scoops against one gensig.
template <class V>
void ScoopHits(const uint32_t* gensigWords, const uint8_t* scoops, uint64_t* hits) {
  constexpr size_t L = V::kLanes;
  alignas(64) uint32_t first[16 * L], second[16 * L], out[8 * L];
  for (size_t w = 0; w < 8; ++w) V::Store(first + w * L, V::Set1(gensigWords[w]));
  for (size_t w = 8; w < 16; ++w) V::Store(second + w * L, V::Set1(w == 8 ? 0x80 : 0));
  for (size_t l = 0; l < L; ++l) {
    for (size_t w = 0; w < 8; ++w) first[(8 + w) * L + l] = LoadLe32(scoops + l * 64 + w * 4);
    for (size_t w = 0; w < 8; ++w) second[w * L + l] = LoadLe32(scoops + l * 64 + 32 + w * 4);
  }
  HashOneBlock<V>(Words<V>{first}, Words<V>{second}, out);
  for (size_t l = 0; l < L; ++l) hits[l] = static_cast<uint64_t>(out[L + l]) << 32 | out[l];
}

}  // namespace
}  // namespace kyv::poc::detail
