#include "kyv/miner/plot_scan.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

#include "kyv/miner/file_info.h"
#include "kyv/platform/directory.h"

namespace kyv::miner {
namespace {

// The system's text of a failure whose message is "<path>: <text>".
std::string Reason(const Error& err, const std::string& path) {
  const std::string& message = err.message;
  return message.rfind(path + ": ", 0) == 0 ? message.substr(path.size() + 2) : message;
}

// Folders and plot files seen so far in one scan, by what they are (device
// and file number) and, for the names as configured, by name.
struct Seen {
  using Key = std::pair<uint64_t, uint64_t>;
  std::map<Key, std::string> dirs;   // the first name listed for each folder
  std::map<Key, std::string> files;  // the first path found for each plot file
  std::map<std::string, int> names;  // how often each name was listed

  // Records `what` under info's identity; returns the name it was first seen
  // under, or null when it is new. A file system that numbers no file (0)
  // tells nothing apart, and then only equal names are equal.
  static const std::string* First(std::map<Key, std::string>& seen, const FileInfo& info,
                                  const std::string& what) {
    if (info.fileId == 0) return nullptr;
    auto [it, added] = seen.emplace(Key{info.device, info.fileId}, what);
    return added ? nullptr : &it->second;
  }
};

// The subject of a warning about a file: its path and what it is now.
std::string FileSubject(const std::string& path, const FileInfo& info) {
  return path + "\n" + std::to_string(info.device) + ":" + std::to_string(info.fileId) + ":" +
         std::to_string(info.size) + ":" + std::to_string(info.modified);
}

void ScanOne(PlotDir& d, Seen& seen, std::vector<ScanWarning>& warnings) {
  auto info = StatPath(d.dir);
  if (!info && !IsMissing(info.error())) {
    warnings.push_back({"cannot open plot directory " + d.dir + ": " + Reason(info.error(), d.dir), d.dir});
    return;
  }
  if (!info || !info->isDirectory) {
    warnings.push_back({"plot directory not found: " + d.dir, d.dir});
    return;
  }
  d.device = info->device;
  if (const std::string* first = Seen::First(seen.dirs, *info, d.dir)) {
    // Another name of a folder already listed: its files are that folder's.
    warnings.push_back(
        {"plot directory " + d.dir + " is the same folder as " + *first + "; its plot files are counted once",
         FileSubject(d.dir, *info)});
    d.usable = true;
    return;
  }
  // Listed by the platform layer, which gives the system a long path in the
  // form it takes and reports every refusal.
  auto names = platform::ListDirectory(d.dir);
  if (!names) {
    warnings.push_back({"cannot list plot directory " + d.dir + ": " + Reason(names.error(), d.dir), d.dir});
    return;
  }
  d.usable = true;
  std::vector<std::pair<PlotFile, FileInfo>> found;
  for (const std::string& name : *names) {
    auto id = poc::ParsePlotFileName(name);
    if (!id) continue;  // not a finished PoC2 plot (suffix, PoC1 name, other file)
    PlotFile f{d.dir + "/" + name, name, *id};
    auto st = StatPath(f.path);
    if (!st || !st->isRegular) continue;
    const uint64_t expected = poc::PlotFileSize(id->nonces);
    if (id->nonces > UINT64_MAX / poc::kNonceSize || st->size != expected) {
      warnings.push_back({"skipping plot file " + f.path + ": " + std::to_string(st->size) + " bytes, expected " +
                              std::to_string(id->nonces) + " nonces of 262144 bytes",
                          FileSubject(f.path, *st)});
      continue;
    }
    found.emplace_back(std::move(f), *st);
  }
  // In name order, so that of two names of one file the same one is kept on
  // every scan, whatever order the folder lists them in.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first.name < b.first.name; });
  for (auto& [f, st] : found) {
    if (const std::string* first = Seen::First(seen.files, st, f.path)) {
      warnings.push_back({"skipping plot file " + f.path + ": the same file as " + *first, FileSubject(f.path, st)});
      continue;
    }
    d.bytes += st.size;
    d.files.push_back(std::move(f));
  }
}

}  // namespace

PlotSet ScanPlotDirs(const std::vector<std::string>& dirs) {
  PlotSet set;
  Seen seen;
  std::map<uint64_t, size_t> driveOfDevice;
  for (const auto& dir : dirs) {
    if (++seen.names[dir] > 1) {  // the same name again: mine it once
      if (seen.names[dir] == 2)
        set.warnings.push_back({"plot directory " + dir + " is listed twice; its plot files are counted once", dir});
      continue;
    }
    PlotDir d;
    d.dir = dir;
    ScanOne(d, seen, set.warnings);
    if (d.usable) {
      auto [pos, added] = driveOfDevice.emplace(d.device, set.drives.size());
      if (added) set.drives.emplace_back();
      auto& drive = set.drives[pos->second];
      drive.insert(drive.end(), d.files.begin(), d.files.end());
    }
    set.totalBytes += d.bytes;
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
