// Scoop number, hits and the hex form of generation signatures.
#include "kyv/poc/mining.h"

#include <algorithm>
#include <vector>

#include "kernels.h"
#include "kyv/poc/shabal.h"

namespace kyv::poc {
namespace {

// Converts generation signatures to and from hex, derives the scoop number for a height, and
// scores 64-byte scoops against a signature. Scoring turns the signature into words once, then
// passes them with the scoops to a kernel. FindBestHit feeds batches to ScoopHits, which uses the
// active kernel, while single hashes go through the portable one.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads little-endian on any host: bytes 01 02 03 04 become 0x04030201.
void GensigWords(const Gensig& gensig, uint32_t* words) {
  for (size_t w = 0; w < 8; ++w)
    words[w] = static_cast<uint32_t>(gensig[4 * w]) | static_cast<uint32_t>(gensig[4 * w + 1]) << 8 |
               static_cast<uint32_t>(gensig[4 * w + 2]) << 16 |
               static_cast<uint32_t>(gensig[4 * w + 3]) << 24;
}

}  // namespace

Result<Gensig> ParseGensig(std::string_view hex) {
  Gensig out{};
  if (hex.size() != 64) return Fail("generation signature must be 64 hex digits, got " +
                                    std::to_string(hex.size()) + " characters");
  for (size_t i = 0; i < 32; ++i) {
    const int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return Fail("generation signature is not hexadecimal: " + std::string(hex));
    out[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return out;
}

std::string GensigToHex(const Gensig& gensig) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t b : gensig) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

uint32_t ScoopNumber(const Gensig& gensig, uint64_t height) {
  uint8_t message[40];
  std::copy(gensig.begin(), gensig.end(), message);
  // The height follows the signature in big-endian order, most significant byte at index 32.
  for (int i = 0; i < 8; ++i) message[32 + i] = static_cast<uint8_t>(height >> (56 - 8 * i));
  const Digest h = Shabal256(message, sizeof message);
  // Keeps the low 12 bits of the last two digest bytes, giving 0..4095: 0xA7, 0x3C yields 0x73C =
  // 1852.
  return static_cast<uint32_t>((h[30] & 0x0F) << 8 | h[31]);
}

uint64_t ScoopHit(const Gensig& gensig, const uint8_t* scoop) {
  uint64_t hit = 0;
  uint32_t words[8];
  GensigWords(gensig, words);
  // The one-lane kernel reads one scoop and writes one hit; a wider one would run past both
  // buffers.
  detail::PortableKernels()->scoopHits(words, scoop, &hit);
  return hit;
}

void ScoopHits(const Gensig& gensig, const uint8_t* scoops, size_t count, uint64_t* hits) {
  const detail::Kernels& k = detail::ActiveKernels();
  uint32_t words[8];
  GensigWords(gensig, words);
  size_t i = 0;
  for (; i + k.lanes <= count; i += k.lanes) k.scoopHits(words, scoops + i * 64, hits + i);
  if (i == count) return;
  // A kernel call handles exactly k.lanes scoops, so the remainder goes through zero-filled copies
  // and the surplus hits are dropped. With 8 lanes, 10 scoops take one direct call and one padded
  // call for the last 2.
  std::vector<uint8_t> rest(k.lanes * 64, 0);
  std::vector<uint64_t> out(k.lanes);
  std::copy(scoops + i * 64, scoops + count * 64, rest.begin());
  k.scoopHits(words, rest.data(), out.data());
  std::copy(out.begin(), out.begin() + static_cast<ptrdiff_t>(count - i), hits + i);
}

BestHit FindBestHit(const Gensig& gensig, const uint8_t* scoops, size_t count) {
  BestHit best;
  uint64_t hits[256];
  for (size_t base = 0; base < count; base += 256) {
    const size_t n = std::min<size_t>(256, count - base);
    ScoopHits(gensig, scoops + base * 64, n, hits);
    // The strict comparison keeps the lowest index on ties, and index 0 is taken whatever its hit.
    // With count 0 the default BestHit is returned.
    for (size_t i = 0; i < n; ++i)
      if (hits[i] < best.hit || (base + i == 0)) best = {hits[i], base + i};
  }
  return best;
}

}  // namespace kyv::poc
