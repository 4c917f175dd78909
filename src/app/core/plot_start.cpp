#include "core/plot_start.h"

#include <limits>

#include "core/convert.h"

namespace kyv::gui {

std::optional<UnfinishedPlot> UnfinishedPlotFor(const std::string& dir, const std::string& accountId,
                                                const std::string& capacity, int64_t noncesPerUnit) {
  const uint64_t units = ToUint64(Value(capacity));
  if (units == 0 || noncesPerUnit <= 0 ||
      units > static_cast<uint64_t>(std::numeric_limits<int64_t>::max() / noncesPerUnit))
    return std::nullopt;
  return FindUnfinishedPlot(dir, ToUint64(Value(accountId)), static_cast<int64_t>(units) * noncesPerUnit);
}

Result<PlotStart> DecidePlotStart(const PlotInputs& inputs, const FreeSpaceSource& freeBytes, int64_t noncesPerUnit,
                                  const std::function<int64_t()>& drawStartNonce) {
  const std::optional<UnfinishedPlot> unfinished =
      UnfinishedPlotFor(inputs.filePath, inputs.accountId, inputs.capacity, noncesPerUnit);
  PlotInputs counted = inputs;
  counted.reusableBytes = unfinished ? unfinished->heldBytes : 0;
  auto checked = CheckPlotInputs(counted, freeBytes);
  if (!checked) return checked.error();
  PlotStart start;
  start.settings = *checked;
  start.resumes = unfinished.has_value();
  start.command.accountId = checked->accountId;
  start.command.startNonce = unfinished ? unfinished->startNonce : drawStartNonce();
  start.command.nonceNum = static_cast<int64_t>(checked->capacity) * noncesPerUnit;
  start.command.threads = checked->threads;
  start.command.filePath = inputs.filePath;
  start.command.cacheSize = checked->cacheSize;
  return start;
}

}  // namespace kyv::gui
