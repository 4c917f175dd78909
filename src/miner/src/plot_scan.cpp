#include "kyv/miner/plot_scan.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "kyv/miner/file_info.h"
#include "kyv/miner/utf8_path.h"

namespace kyv::miner {
namespace {

namespace fs = std::filesystem;

void ScanOne(PlotDir& d, std::vector<std::string>& warnings) {
  auto info = StatPath(d.dir);
  if (!info || !info->is_directory) {
    warnings.push_back("plot directory not found: " + d.dir);
    return;
  }
  d.device = info->device;
  std::error_code ec;
  fs::directory_iterator it(PathFromUtf8(d.dir), ec);
  if (ec) {
    warnings.push_back("cannot list plot directory " + d.dir + ": " + ec.message());
    return;
  }
  d.usable = true;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) {
      warnings.push_back("cannot list plot directory " + d.dir + ": " + ec.message());
      break;
    }
    const std::string name = Utf8FromPath(it->path().filename());
    auto id = poc::ParsePlotFileName(name);
    if (!id) continue;  // not a finished PoC2 plot (suffix, PoC1 name, other file)
    PlotFile f{d.dir + "/" + name, name, *id};
    auto st = StatPath(f.path);
    if (!st || !st->is_regular) continue;
    const uint64_t expected = poc::PlotFileSize(id->nonces);
    if (id->nonces > UINT64_MAX / poc::kNonceSize || st->size != expected) {
      warnings.push_back("skipping plot file " + f.path + ": " + std::to_string(st->size) +
                         " bytes, expected " + std::to_string(id->nonces) + " nonces of 262144 bytes");
      continue;
    }
    d.bytes += st->size;
    d.files.push_back(std::move(f));
  }
  std::sort(d.files.begin(), d.files.end(), [](const PlotFile& a, const PlotFile& b) { return a.name < b.name; });
}

}  // namespace

PlotSet ScanPlotDirs(const std::vector<std::string>& dirs) {
  PlotSet set;
  std::set<std::string> seen;
  std::map<uint64_t, size_t> drive_of_device;
  for (const auto& dir : dirs) {
    if (!seen.insert(dir).second) continue;  // listed twice: mine it once
    PlotDir d;
    d.dir = dir;
    ScanOne(d, set.warnings);
    if (d.usable) {
      auto [pos, added] = drive_of_device.emplace(d.device, set.drives.size());
      if (added) set.drives.emplace_back();
      auto& drive = set.drives[pos->second];
      drive.insert(drive.end(), d.files.begin(), d.files.end());
    }
    set.total_bytes += d.bytes;
    set.dirs.push_back(std::move(d));
  }
  return set;
}

std::string FormatTiB(uint64_t bytes) {
  const double tib = static_cast<double>(bytes) / static_cast<double>(uint64_t{1} << 40);
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, tib, std::chars_format::fixed, 4);
  if (ec != std::errc()) return "0.0000";
  return std::string(buf, end);
}

}  // namespace kyv::miner
