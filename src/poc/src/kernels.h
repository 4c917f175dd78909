// The per-variant hash kernels and the dispatcher's view of them.
//
// Each SIMD variant (kernels_<set>.cpp, compiled with that instruction set's
// flag only) exports one Kernels table; every kernel handles exactly `lanes`
// messages, nonces or scoops. Callers go through ActiveKernels(), which the
// dispatcher (simd_dispatch.cpp) resolves once. Tables of variants missing
// from the build are null.
//
// Nonce scratch layout, shared by every variant: the nonce buffer G of each
// lane (65540 little-endian words: 262144 bytes plus the 16-byte seed) is
// interleaved word by word, word w of lane l at scratch[w * lanes + l]; the
// final hash F follows at scratch[kNonceWords * lanes], also interleaved
// (8 words per lane). The kernel leaves G un-XORed; nonce.cpp applies F and
// reorders into PoC2 scoops.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kyv/poc/shabal.h"
#include "kyv/poc/simd.h"

namespace kyv::poc::detail {

inline constexpr size_t kNonceWords = (262144 + 16) / 4;  // 65540
inline constexpr size_t kScratchAlign = 64;

struct Kernels {
  SimdLevel level;
  size_t lanes;
  // Hashes `lanes` messages of `size` bytes.
  void (*hashMessages)(const uint8_t* const* messages, size_t size, Digest* digests);
  // Fills the scratch (see above) for nonces start .. start + lanes - 1.
  void (*generateNonces)(uint64_t account, uint64_t start, uint32_t* scratch);
  // The same for wideLanes (a multiple of lanes) nonces, several vectors of
  // lanes side by side (faster per nonce: their dependency chains overlap);
  // the scratch is interleaved over wideLanes.
  size_t wideLanes;
  void (*generateNoncesWide)(uint64_t account, uint64_t start, uint32_t* scratch);
  // hits[l] = hit of scoops + 64 * l, gensig as 8 little-endian words.
  void (*scoopHits)(const uint32_t* gensigWords, const uint8_t* scoops, uint64_t* hits);
};

// Words of nonce scratch for `lanes` lanes (G and F).
constexpr size_t ScratchWords(size_t lanes) { return (kNonceWords + 8) * lanes; }

const Kernels* PortableKernels();
const Kernels* Sse2Kernels();    // null when not built
const Kernels* Avx2Kernels();    // null when not built
const Kernels* Avx512Kernels();  // null when not built

// Processor and OS support (cpu_<arch>.cpp), computed once.
bool CpuSupports(SimdLevel level);

const Kernels& ActiveKernels();
const Kernels* KernelsFor(SimdLevel level);

}  // namespace kyv::poc::detail
