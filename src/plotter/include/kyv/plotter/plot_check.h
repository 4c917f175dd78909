// Checking a plot file against freshly generated nonces.
//
// CheckPlotSamples reads every scoop of the sampled nonces of a PoC2 plot
// file (given by their index k within the file, nonce start + k) and
// compares each with the nonce a NonceSource generates again; the file is
// read with direct I/O where the system has it (so the page cache does not
// hide a bad disk). PickSamples chooses the first and the last nonce and
// `random` more at random. A file shorter than its name promises counts
// every sampled nonce beyond its end as differing.
//
// CheckMain is `kyv-plot -check FILE... [-samples N]`: one line per file on
// standard output ("FILE: ok, N sampled nonces match" or "FILE: B of N
// sampled nonces differ, first bad nonce X", or what kept it from being
// checked) and exit status 0 only when every file is sound, 1 when one is
// bad or unreadable, 2 for bad arguments.
//
// Memory stays bounded whatever N is (samples are checked in groups). Any
// thread; CheckPlotSamples starts and joins hashing threads of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "kyv/poc/plot_file.h"
#include "kyv/result.h"

namespace kyv::plotter {

// Writes nonce `nonce` of `account`, 262144 bytes in PoC2 scoop order, one
// scoop after the other. Called from several threads at once.
using NonceSource = std::function<void(uint64_t account, uint64_t nonce, uint8_t* out)>;

// The poc library's own generator.
NonceSource PocNonceSource();

struct SampleCheck {
  uint64_t sampled = 0;
  uint64_t bad = 0;
  uint64_t firstBad = 0;  // nonce number (start + k) of the lowest bad one, when bad > 0
};

// Indices 0 .. nonces-1, sorted and distinct: 0, nonces - 1 and `random`
// more (all of them when the file has no more).
std::vector<uint64_t> PickSamples(uint64_t nonces, uint64_t random, std::mt19937_64& rng);

Result<SampleCheck> CheckPlotSamples(const std::string& path, const poc::PlotFileName& plot,
                                     const std::vector<uint64_t>& samples, const NonceSource& source);

// Error code of CheckPlotSamples for a file whose size is not the one its
// nonce count gives (a truncated plot, for one).
inline constexpr ErrorCode kPlotWrongSize{ErrorDomain::kPlotter, 3};

// Default number of random samples of -check.
inline constexpr uint64_t kDefaultCheckSamples = 64;

int CheckMain(std::string_view program, const std::vector<std::string_view>& args);

}  // namespace kyv::plotter
