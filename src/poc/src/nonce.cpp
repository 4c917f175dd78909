// Nonce generation: runs the active kernel on groups of lanes, then applies
// the final hash and writes the PoC2 scoops into the caller's layout.
#include "kyv/poc/nonce.h"

#include <bit>
#include <cstring>
#include <new>

#include "kernels.h"

namespace kyv::poc {
namespace {

// The scratch is aligned through operator new: std::aligned_alloc is missing
// from the Windows C library.
struct AlignedDelete {
  void operator()(uint32_t* p) const { ::operator delete(p, std::align_val_t(detail::kScratchAlign)); }
};

// Writes nonces 0 .. n-1 of a group of `lanes` interleaved lanes: PoC2
// scoop s = first half of PoC1 scoop s and second half of PoC1 scoop
// 4095 - s, each word XORed with the lane's F. Goes scoop by scoop across all
// lanes, so the scratch is read in address order (each row of words is the
// same word of every lane) instead of once per lane.
void WriteGroup(const uint32_t* g, size_t lanes, size_t n, uint8_t* out, ScoopLayout layout) {
  constexpr size_t kMaxLanes = 64;
  const uint32_t* f = g + detail::kNonceWords * lanes;
  uint32_t fw[kMaxLanes][8];
  for (size_t l = 0; l < n; ++l)
    for (size_t w = 0; w < 8; ++w) fw[l][w] = f[w * lanes + l];
  for (size_t s = 0; s < kScoopsPerNonce; ++s) {
    const uint32_t* first = g + (16 * s) * lanes;
    const uint32_t* second = g + (16 * (kScoopsPerNonce - 1 - s) + 8) * lanes;
    uint8_t* row = out + s * layout.scoopStride;
    for (size_t l = 0; l < n; ++l) {
      uint32_t scoop[16];
      for (size_t w = 0; w < 8; ++w) scoop[w] = first[w * lanes + l] ^ fw[l][w];
      for (size_t w = 0; w < 8; ++w) scoop[8 + w] = second[w * lanes + l] ^ fw[l][w];
      uint8_t* dst = row + l * layout.nonceStride;
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(dst, scoop, sizeof scoop);
      } else {
        for (size_t w = 0; w < 16; ++w)
          for (size_t b = 0; b < 4; ++b) dst[w * 4 + b] = static_cast<uint8_t>(scoop[w] >> (8 * b));
      }
    }
  }
}

}  // namespace

struct NonceWorkspace::Impl {
  const detail::Kernels* kernels = nullptr;
  std::unique_ptr<uint32_t, AlignedDelete> scratch;

  void Prepare() {
    const detail::Kernels* active = &detail::ActiveKernels();
    if (active == kernels) return;
    const size_t bytes = detail::ScratchWords(active->wideLanes) * sizeof(uint32_t);
    scratch.reset(static_cast<uint32_t*>(::operator new(bytes, std::align_val_t(detail::kScratchAlign))));
    kernels = active;
  }
};

NonceWorkspace::NonceWorkspace() : impl_(std::make_unique<Impl>()) {}
NonceWorkspace::~NonceWorkspace() = default;

size_t NonceWorkspace::ScratchBytes() {
  return detail::ScratchWords(detail::ActiveKernels().wideLanes) * sizeof(uint32_t);
}

void NonceWorkspace::Generate(uint64_t account, uint64_t start, size_t count, uint8_t* out,
                              ScoopLayout layout) {
  impl_->Prepare();
  const detail::Kernels& k = *impl_->kernels;
  uint32_t* g = impl_->scratch.get();
  // Wide groups while more than one narrow group's worth is left, so a
  // short tail does not pay for the wide group's idle lanes. A single
  // nonce takes the portable kernel: one lane of plain arithmetic costs a
  // fraction of a vector group whose chain of dependent steps is as long.
  for (size_t done = 0; done < count;) {
    const bool wide = count - done > k.lanes;
    const detail::Kernels& use = count - done == 1 ? *detail::PortableKernels() : k;
    const size_t lanes = wide ? use.wideLanes : use.lanes;
    (wide ? use.generateNoncesWide : use.generateNonces)(account, start + done, g);
    const size_t n = count - done < lanes ? count - done : lanes;
    WriteGroup(g, lanes, n, out + done * layout.nonceStride, layout);
    done += n;
  }
}

size_t NonceWorkspace::GroupLanes() { return detail::ActiveKernels().wideLanes; }

void GenerateNonces(uint64_t account, uint64_t start, size_t count, uint8_t* out, ScoopLayout layout) {
  NonceWorkspace workspace;
  workspace.Generate(account, start, count, out, layout);
}

void GenerateNonce(uint64_t account, uint64_t nonce, uint8_t* out) {
  GenerateNonces(account, nonce, 1, out, kNonceMajor);
}

}  // namespace kyv::poc
