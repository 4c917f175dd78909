// Nonce generation into the PoC2 scoop order.
//
// A nonce of (account, number) is 262144 bytes: 4096 scoops of 64 bytes, in
// the PoC2 order (scoop s = first half of PoC1 scoop s, second half of PoC1
// scoop 4095 - s). Generation runs the active SIMD variant with one nonce per
// lane and several vectors of lanes at a time, so asking for a multiple of
// NonceWorkspace::GroupLanes() nonces at once is the efficient use.
//
// Where the scoops go is given by a ScoopLayout: scoop s of the j-th nonce
// generated is written to out + j * nonceStride + s * scoopStride. The two
// common layouts are one nonce after the other (kNonceMajor) and a plot-file
// style batch (ScoopMajor(stride)): scoop s of nonce j at (s * stride + j) * 64.
//
// Thread safety: a NonceWorkspace belongs to one thread at a time; distinct
// workspaces and the free functions may be used from any number of threads.
// No failure modes besides running out of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kyv/poc/constants.h"

namespace kyv::poc {

struct ScoopLayout {
  size_t nonceStride;  // bytes from one nonce's scoop to the next nonce's
  size_t scoopStride;  // bytes from scoop s to scoop s + 1 of one nonce
};

inline constexpr ScoopLayout kNonceMajor{kNonceSize, kScoopSize};
// Scoop-major batch of `stride` nonces (the plot file's order, per batch).
constexpr ScoopLayout ScoopMajor(size_t stride) { return {kScoopSize, stride * kScoopSize}; }

// Scratch memory for generation, reused across calls (about 256 KiB per lane
// of a group: 8 MiB with the 32 lanes of AVX2, 16 MiB with the 64 of AVX-512).
// Allocated, and so first touched, by the first Generate() call, on the
// thread that makes it.
class NonceWorkspace {
 public:
  NonceWorkspace();
  ~NonceWorkspace();
  NonceWorkspace(const NonceWorkspace&) = delete;
  NonceWorkspace& operator=(const NonceWorkspace&) = delete;

  // Generates nonces start .. start + count - 1 of `account` into `out`.
  void Generate(uint64_t account, uint64_t start, size_t count, uint8_t* out, ScoopLayout layout);

  // Bytes of scratch a workspace holds for the active variant.
  static size_t ScratchBytes();
  // Nonces the active variant generates together in one group; counts that
  // are a multiple of it waste no lanes. A count (or the rest of one) of at
  // most one vector's lanes is generated as one narrower group, and a
  // single nonce with the portable kernel.
  static size_t GroupLanes();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Convenience forms with a temporary workspace.
void GenerateNonces(uint64_t account, uint64_t start, size_t count, uint8_t* out,
                    ScoopLayout layout = kNonceMajor);
// One nonce, 262144 bytes in PoC2 order.
void GenerateNonce(uint64_t account, uint64_t nonce, uint8_t* out);

}  // namespace kyv::poc
