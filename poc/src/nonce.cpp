// Nonce generation: runs the active kernel on groups of lanes, then applies
// the final hash and writes the PoC2 scoops into the caller's layout.
#include "kyv/poc/nonce.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "kernels.h"

namespace kyv::poc {
namespace {

// Memory from aligned_alloc must be released with free, not delete.
struct FreeDeleter {
  void operator()(uint32_t* p) const { std::free(p); }
};

// Writes nonce `lane` of the group: PoC2 scoop s = first half of PoC1 scoop
// s and second half of PoC1 scoop 4095 - s, each byte XORed with F.
void WriteNonce(const uint32_t* g, size_t lanes, size_t lane, uint8_t* out, size_t scoop_stride) {
  const uint32_t* f = g + detail::kNonceWords * lanes;
  uint32_t fw[8];
  // Lanes are interleaved word by word: word w of a lane is at w * lanes + lane, so with 16 lanes
  // word 2 of lane 3 is at index 35. The final hash F follows the nonce words in the same layout.
  for (size_t w = 0; w < 8; ++w) fw[w] = f[w * lanes + lane];
  for (size_t s = 0; s < kScoopsPerNonce; ++s) {
    uint32_t scoop[16];
    const uint32_t* first = g + (16 * s) * lanes + lane;
    // The second half comes from the mirrored scoop: for s = 0 it starts at word 16 * 4095 + 8 =
    // 65528 of the nonce.
    const uint32_t* second = g + (16 * (kScoopsPerNonce - 1 - s) + 8) * lanes + lane;
    for (size_t w = 0; w < 8; ++w) scoop[w] = first[w * lanes] ^ fw[w];
    for (size_t w = 0; w < 8; ++w) scoop[8 + w] = second[w * lanes] ^ fw[w];
    uint8_t* dst = out + s * scoop_stride;
    // Shifting the bytes out stores each word in little-endian order whatever the host's byte
    // order.
    for (size_t w = 0; w < 16; ++w)
      for (size_t b = 0; b < 4; ++b) dst[w * 4 + b] = static_cast<uint8_t>(scoop[w] >> (8 * b));
  }
}

}  // namespace

struct NonceWorkspace::Impl {
  const detail::Kernels* kernels = nullptr;
  std::unique_ptr<uint32_t, FreeDeleter> scratch;

  // Keeps the scratch memory between calls and replaces it when the active kernel changes, since
  // its size depends on the lane count. The kernel pointer is set last, so a failed allocation
  // leaves the old kernel and scratch paired.
  void Prepare() {
    const detail::Kernels* active = &detail::ActiveKernels();
    if (active == kernels) return;
    const size_t bytes = detail::ScratchWords(active->lanes) * sizeof(uint32_t);
    // aligned_alloc expects a size that is a multiple of the alignment.
    const size_t rounded = (bytes + detail::kScratchAlign - 1) / detail::kScratchAlign * detail::kScratchAlign;
    void* p = std::aligned_alloc(detail::kScratchAlign, rounded);
    if (p == nullptr) throw std::bad_alloc();
    scratch.reset(static_cast<uint32_t*>(p));
    kernels = active;
  }
};

NonceWorkspace::NonceWorkspace() : impl_(std::make_unique<Impl>()) {}
NonceWorkspace::~NonceWorkspace() = default;

size_t NonceWorkspace::ScratchBytes() {
  return detail::ScratchWords(detail::ActiveKernels().lanes) * sizeof(uint32_t);
}

void NonceWorkspace::Generate(uint64_t account, uint64_t start, size_t count, uint8_t* out,
                              ScoopLayout layout) {
  impl_->Prepare();
  const detail::Kernels& k = *impl_->kernels;
  uint32_t* g = impl_->scratch.get();
  for (size_t done = 0; done < count; done += k.lanes) {
    k.generate_nonces(account, start + done, g);
    // The kernel fills every lane, but only the requested nonces are copied out. With 16 lanes and
    // a count of 40 there are three runs, and the last one writes 8 nonces.
    const size_t n = count - done < k.lanes ? count - done : k.lanes;
    for (size_t l = 0; l < n; ++l)
      WriteNonce(g, k.lanes, l, out + (done + l) * layout.nonce_stride, layout.scoop_stride);
  }
}

// Allocates scratch memory for this one call; repeated callers save that by keeping a
// NonceWorkspace.
void GenerateNonces(uint64_t account, uint64_t start, size_t count, uint8_t* out, ScoopLayout layout) {
  NonceWorkspace workspace;
  workspace.Generate(account, start, count, out, layout);
}

void GenerateNonce(uint64_t account, uint64_t nonce, uint8_t* out) {
  GenerateNonces(account, nonce, 1, out, kNonceMajor);
}

}  // namespace kyv::poc
