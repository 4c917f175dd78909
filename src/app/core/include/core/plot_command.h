// The plotter's command line and the arithmetic of a plot job's size.
//
// Plain functions without state; any thread. Nothing here fails: the space
// check is computed without wrap-around, so a capacity whose byte count does
// not fit in 64 bits simply does not fit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kyv::gui {

// Bytes kept free on the volume beyond the plot file (128 MiB).
inline constexpr uint64_t kFreeSpaceReserve = 134217728;
// One unit of capacity is 2^30 bytes, so it holds 4096 nonces (poc::kNonceSize).
inline constexpr int kCapacityShift = 30;

// True when freeBytes >= 134217728 + capacity * 2^30, exactly.
bool FitsFreeSpace(uint64_t freeBytes, uint64_t capacity);

// capacity * 2^30 / 262144, i.e. capacity * 4096. Only called for a capacity
// that passed FitsFreeSpace, whose nonce count is below 2^52.
int64_t NonceCountFor(uint64_t capacity);

struct PlotCommand {
  uint64_t accountId = 0;
  int64_t startNonce = 0;
  int64_t nonceNum = 0;
  int64_t threads = 0;
  std::string filePath;
  uint64_t cacheSize = 0;
};

// "-id" id "-sn" start "-n" count "-t" threads "-path" path "-mem" cache"G":
// twelve arguments, the path as one argument whatever it holds.
std::vector<std::string> PlotArguments(const PlotCommand& command);

// The arguments joined by single blanks, followed by a line feed.
std::string CommandLineText(const std::vector<std::string>& args);

}  // namespace kyv::gui
