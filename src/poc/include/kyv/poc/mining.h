// Mining arithmetic: scoop number of a block, hits of scoops and deadlines.
//
// A block is identified by its generation signature (32 bytes) and height.
// The hit of a 64-byte PoC2 scoop is the first 8 bytes, little-endian, of
// Shabal256(gensig || scoop); its deadline is hit / baseTarget seconds.
// ScoopHits() and FindBestHit() run the active SIMD variant over a run of
// scoops laid out one after the other (64 bytes each), as a plot file holds
// one scoop of many nonces.
//
// Thread safety: pure functions, callable from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "kyv/result.h"

namespace kyv::poc {

using Gensig = std::array<uint8_t, 32>;

// 64 hexadecimal digits (either case) to bytes; anything else is an error.
Result<Gensig> ParseGensig(std::string_view hex);
std::string GensigToHex(const Gensig& gensig);

// Scoop (0..4095) to read for the block of this signature and height.
uint32_t ScoopNumber(const Gensig& gensig, uint64_t height);

uint64_t ScoopHit(const Gensig& gensig, const uint8_t* scoop);
// hits[i] = ScoopHit(gensig, scoops + 64 * i) for i < count.
void ScoopHits(const Gensig& gensig, const uint8_t* scoops, size_t count, uint64_t* hits);

struct BestHit {
  uint64_t hit = std::numeric_limits<uint64_t>::max();
  size_t index = 0;  // of the scoop in the run; the first one on ties
};
// Lowest hit of the run; for count 0 the default BestHit.
BestHit FindBestHit(const Gensig& gensig, const uint8_t* scoops, size_t count);

// hit / baseTarget; a base target of 0 gives the largest deadline.
constexpr uint64_t Deadline(uint64_t hit, uint64_t baseTarget) {
  return baseTarget == 0 ? std::numeric_limits<uint64_t>::max() : hit / baseTarget;
}

}  // namespace kyv::poc
