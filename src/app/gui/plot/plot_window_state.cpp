#include "plot_window_state.h"

#include <functional>

#include "core/disk_usage.h"
#include "core/plot_command.h"
#include "gui/plot/tform_plot.h"
#include "kyv/platform/system.h"
#include "utils/random.h"

namespace kyv::gui {

namespace {

std::function<uint64_t(const std::string&)>& FreeSpaceOverride() {
  static std::function<uint64_t(const std::string&)> source;
  return source;
}

int64_t gNoncesPerUnitOverride = 0;

}  // namespace

unsigned ProcessorCountAtStart() {
  static const unsigned count = platform::LogicalProcessorCount();
  return count;
}

uint64_t PlotFreeBytes(const std::string& path) {
  const auto& source = FreeSpaceOverride();
  // An empty std::function tests false, so setting one brings back the real disk query.
  return source ? source(path) : DiskUsage(path).Free;
}

int64_t NoncesPerCapacityUnit() {
  // UnfinishedPlotFor divides by this value, so an override of 0 or less is ignored rather than
  // returned.
  return gNoncesPerUnitOverride > 0 ? gNoncesPerUnitOverride : NonceCountFor(1);
}

int64_t DrawStartNonce() { return utils::Random(); }

namespace testing {

void SetFreeSpaceSource(std::function<uint64_t(const std::string&)> source) {
  FreeSpaceOverride() = std::move(source);
}

void SetNoncesPerCapacityUnit(int64_t nonces) { gNoncesPerUnitOverride = nonces; }

}  // namespace testing

}  // namespace kyv::gui
