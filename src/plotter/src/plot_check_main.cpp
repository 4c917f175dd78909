// kyv-plot -check: the plot checker's command line and its lines.
#include <charconv>
#include <cstdio>
#include <string>

#include "direct_read.h"
#include "kyv/platform/console.h"
#include "kyv/plotter/plot_check.h"

namespace kyv::plotter {
namespace {

// Far beyond any useful check, small enough that a typo cannot make it
// run for weeks.
constexpr uint64_t kMaxSamples = 1000000;

// Cuts after the last separator of either kind, so "plots\a/1_0_8" gives "1_0_8". Without a
// separator the whole path is the name, and a path that ends in one gives an empty name.
std::string BaseName(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The one line for `path`; true when the plot is sound.
bool CheckOne(const std::string& path, uint64_t random, std::mt19937_64& rng, std::string& line) {
  auto name = poc::ParsePlotFileName(BaseName(path));
  if (!name.ok()) {
    line = path + ": " +
           (name.error().code == poc::kPoc1PlotName ? "a PoC1 plot (its name has a stagger), not checked"
            : name.error().code == poc::kNotAPlotName ? "not a plot file name ({account}_{start}_{nonces})"
                                                      : name.message());
    return false;
  }
  auto check = CheckPlotSamples(path, *name, PickSamples(name->nonces, random, rng), PocNonceSource());
  if (!check.ok()) {
    if (check.error().code == kNotRegularFile) {
      line = path + ": not a regular file, not checked";
      return false;
    }
    line = path + ": " + (check.error().code == kPlotWrongSize ? "wrong size: " : "cannot check: ") +
           check.message();
    return false;
  }
  if (check->bad == 0) {
    line = path + ": ok, " + std::to_string(check->sampled) + " sampled nonces match";
    return true;
  }
  line = path + ": " + std::to_string(check->bad) + " of " + std::to_string(check->sampled) +
         " sampled nonces differ, first bad nonce " + std::to_string(check->firstBad);
  return false;
}

int Usage(std::string_view program, const std::string& message) {
  platform::WriteText(stderr, std::string(program) + ": " + message + "\n");
  return 2;
}

}  // namespace

int CheckMain(std::string_view program, const std::vector<std::string_view>& args) {
  uint64_t random = kDefaultCheckSamples;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "-samples") {
      files.emplace_back(args[i]);
      continue;
    }
    if (i + 1 >= args.size()) return Usage(program, "-samples needs a value");
    const std::string_view text = args[++i];
    uint64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value > kMaxSamples)
      return Usage(program, "-samples needs a whole number from 0 to " + std::to_string(kMaxSamples) + ", got '" +
                                std::string(text) + "'");
    random = value;
  }
  if (files.empty()) return Usage(program, "-check needs at least one plot file (see -h)");
  std::mt19937_64 rng(std::random_device{}());
  bool allOk = true;
  for (const std::string& file : files) {
    std::string line;
    allOk = CheckOne(file, random, rng, line) && allOk;
    platform::WriteText(stdout, line + "\n");
    std::fflush(stdout);
  }
  return allOk ? 0 : 1;
}

}  // namespace kyv::plotter
