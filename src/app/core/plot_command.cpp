#include "core/plot_command.h"

#include "kyv/poc/constants.h"

namespace kyv::gui {

bool FitsFreeSpace(uint64_t freeBytes, uint64_t capacity) {
  if (freeBytes < kFreeSpaceReserve) return false;
  // capacity * 2^30 <= rest  <=>  capacity <= floor(rest / 2^30).
  return capacity <= ((freeBytes - kFreeSpaceReserve) >> kCapacityShift);
}

int64_t NonceCountFor(uint64_t capacity) {
  return static_cast<int64_t>(capacity * ((uint64_t{1} << kCapacityShift) / poc::kNonceSize));
}

std::vector<std::string> PlotArguments(const PlotCommand& command) {
  return {"-id",   std::to_string(command.accountId),
          "-sn",   std::to_string(command.startNonce),
          "-n",    std::to_string(command.nonceNum),
          "-t",    std::to_string(command.threads),
          "-path", command.filePath,
          "-mem",  std::to_string(command.cacheSize) + "G"};
}

std::string CommandLineText(const std::vector<std::string>& args) {
  std::string line;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) line.push_back(' ');
    line.append(args[i]);
  }
  line.push_back('\n');
  return line;
}

}  // namespace kyv::gui
