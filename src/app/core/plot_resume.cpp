#include "core/plot_resume.h"

#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <string_view>

#include "kyv/poc/plot_file.h"

namespace kyv::gui {

namespace {

namespace fs = std::filesystem;

fs::path FromUtf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string ToUtf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The key of a plot file: its full path with the directory spelled one way,
// so that "p", "p/" and "p/." name the same file.
std::string Key(const fs::path& file) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(file, ec);
  return ToUtf8(ec ? file.lexically_normal() : canonical);
}

struct Claims {
  std::mutex mutex;
  std::map<std::string, int> held;
};

Claims& TheClaims() {
  static Claims* claims = new Claims;  // outlives every job's last task
  return *claims;
}

bool IsClaimed(const std::string& key) {
  Claims& claims = TheClaims();
  std::lock_guard<std::mutex> lock(claims.mutex);
  return claims.held.count(key) != 0;
}

}  // namespace

std::optional<UnfinishedPlot> FindUnfinishedPlot(const std::string& dir, uint64_t accountId, int64_t nonceNum) {
  if (dir.empty() || accountId == 0 || nonceNum <= 0) return std::nullopt;
  const uint64_t nonces = static_cast<uint64_t>(nonceNum);
  std::optional<UnfinishedPlot> best;
  fs::file_time_type bestTime;
  std::error_code ec;
  fs::directory_iterator it(FromUtf8(dir), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const auto plot = poc::ParseUnfinishedPlotFileName(ToUtf8(it->path().filename()), true);
    if (!plot.ok() || plot->account != accountId || plot->nonces != nonces ||
        plot->start > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      continue;
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc) || fileEc) continue;
    const fs::path finished = it->path().parent_path() / FromUtf8(poc::FormatPlotFileName(*plot));
    if (fs::exists(finished, fileEc) || IsClaimed(Key(it->path()))) continue;
    const fs::file_time_type written = it->last_write_time(fileEc);
    const uint64_t size = it->file_size(fileEc);
    if (fileEc) continue;
    if (best && written <= bestTime) continue;
    const uint64_t whole = poc::PlotFileSize(nonces);
    best = UnfinishedPlot{static_cast<int64_t>(plot->start), size < whole ? size : whole};
    bestTime = written;
  }
  return best;
}

PlotClaim ClaimPlot(const std::string& dir, uint64_t accountId, int64_t startNonce, int64_t nonceNum) {
  const std::string key = Key(FromUtf8(dir) / FromUtf8(poc::UnfinishedPlotFileName(
                                                  {accountId, static_cast<uint64_t>(startNonce),
                                                   static_cast<uint64_t>(nonceNum)})));
  Claims& claims = TheClaims();
  {
    std::lock_guard<std::mutex> lock(claims.mutex);
    ++claims.held[key];
  }
  return PlotClaim(new int(0), [key](const void* token) {
    delete static_cast<const int*>(token);
    Claims& all = TheClaims();
    std::lock_guard<std::mutex> lock(all.mutex);
    if (--all.held[key] == 0) all.held.erase(key);
  });
}

}  // namespace kyv::gui
