// PoC2 plot file names and layout.
//
// A plot file is named {account}_{start}_{nonces} in decimal, has no header
// and holds nonces * 262144 bytes, scoop-major: scoop s of nonce start + k
// lies at (s * nonces + k) * 64. Names with a fourth number are old PoC1
// files (with a stagger) and are rejected with their own error code.
//
// A plot being written carries the suffix ".plotting" until it is complete,
// so that no miner takes it for a finished plot; beside it lies its resume
// record, the same name with the suffix ".progress". Every program that
// writes, resumes or skips plots takes these names from here.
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

// Suffixes of an unfinished plot and of its resume record.
inline constexpr std::string_view kUnfinishedSuffix = ".plotting";
inline constexpr std::string_view kProgressRecordSuffix = ".progress";

std::string FormatPlotFileName(const PlotFileName& name);
// {account}_{start}_{nonces}.plotting and {account}_{start}_{nonces}.progress.
std::string UnfinishedPlotFileName(const PlotFileName& name);
std::string ProgressRecordFileName(const PlotFileName& name);
// Parses a bare file name (no directory part).
Result<PlotFileName> ParsePlotFileName(std::string_view fileName);
// Parses the bare name of an unfinished plot: a plot file name followed by
// ".plotting"; anything else fails with kNotAPlotName. With `exact`, only
// the spelling FormatPlotFileName gives (no leading zeros) is accepted, as
// for files this system's plotters wrote.
Result<PlotFileName> ParseUnfinishedPlotFileName(std::string_view fileName, bool exact = false);

constexpr uint64_t PlotFileSize(uint64_t nonces) { return nonces * kNonceSize; }
// Byte offset of scoop `scoop` of the k-th nonce in a file of `nonces` nonces.
constexpr uint64_t ScoopOffset(uint64_t nonces, uint64_t scoop, uint64_t k) {
  return (scoop * nonces + k) * kScoopSize;
}

}  // namespace kyv::poc
