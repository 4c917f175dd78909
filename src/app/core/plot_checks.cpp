#include "core/plot_checks.h"

#include <limits>

#include "core/convert.h"
#include "core/plot_command.h"

namespace kyv::gui {

Result<PlotSettings> CheckPlotInputs(const PlotInputs& inputs, const FreeSpaceSource& freeBytes) {
  if (freeBytes(inputs.filePath) == 0) return Fail("请选择P盘路径");
  PlotSettings settings;
  settings.capacity = ToUint64(Value(inputs.capacity));
  if (settings.capacity == 0) return Fail("请输入P盘容量");
  const uint64_t free = freeBytes(inputs.filePath);
  const uint64_t most = std::numeric_limits<uint64_t>::max();
  const uint64_t usable = inputs.reusableBytes > most - free ? most : free + inputs.reusableBytes;
  if (!FitsFreeSpace(usable, settings.capacity)) return Fail("磁盘可用空间不足");
  settings.cacheSize = ToUint64(Value(inputs.cacheSize));
  if (settings.cacheSize == 0) return Fail("请输入缓存大小");
  settings.accountId = ToUint64(Value(inputs.accountId));
  if (settings.accountId == 0) return Fail("请输入算力ID");
  settings.threads = ToInt(Value(inputs.threads));
  if (settings.threads == 0) return Fail("请输入线程数");
  return settings;
}

}  // namespace kyv::gui
