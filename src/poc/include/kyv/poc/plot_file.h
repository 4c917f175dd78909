// PoC2 plot file names and layout.
//
// A plot file is named {account}_{start}_{nonces} in decimal, has no header
// and holds nonces * 262144 bytes, scoop-major: scoop s of nonce start + k
// lies at (s * nonces + k) * 64. Names with a fourth number are old PoC1
// files (with a stagger) and are rejected with their own error code.
//
// Thread safety: pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kyv/poc/constants.h"
#include "kyv/result.h"

namespace kyv::poc {

struct PlotFileName {
  uint64_t account = 0;
  uint64_t start = 0;
  uint64_t nonces = 0;
  bool operator==(const PlotFileName&) const = default;
};

// Error codes of ParsePlotFileName.
// Not three decimal numbers separated by '_'.
inline constexpr ErrorCode kNotAPlotName{ErrorDomain::kPlotName, 1};
// {account}_{start}_{nonces}_{stagger}: the old layout.
inline constexpr ErrorCode kPoc1PlotName{ErrorDomain::kPlotName, 2};
// Zero nonces, or the last nonce number overflows.
inline constexpr ErrorCode kBadPlotRange{ErrorDomain::kPlotName, 3};

std::string FormatPlotFileName(const PlotFileName& name);
// Parses a bare file name (no directory part).
Result<PlotFileName> ParsePlotFileName(std::string_view fileName);

constexpr uint64_t PlotFileSize(uint64_t nonces) { return nonces * kNonceSize; }
// Byte offset of scoop `scoop` of the k-th nonce in a file of `nonces` nonces.
constexpr uint64_t ScoopOffset(uint64_t nonces, uint64_t scoop, uint64_t k) {
  return (scoop * nonces + k) * kScoopSize;
}

}  // namespace kyv::poc
