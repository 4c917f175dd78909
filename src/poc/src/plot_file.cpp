// Plot file names: {account}_{start}_{nonces}, decimal.
#include "kyv/poc/plot_file.h"

#include <charconv>
#include <limits>
#include <vector>

namespace kyv::poc {
namespace {

// Splits at '_' and parses each part as a plain decimal uint64 (digits only).
bool ParseNumbers(std::string_view text, std::vector<uint64_t>& numbers) {
  size_t begin = 0;
  while (true) {
    const size_t end = text.find('_', begin);
    const std::string_view part = text.substr(begin, end == std::string_view::npos ? end : end - begin);
    // Rejects empty text as well as leading, trailing or doubled underscores, so "1__2" fails.
    if (part.empty()) return false;
    for (char c : part)
      if (c < '0' || c > '9') return false;
    uint64_t value = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // Digits alone can still exceed 64 bits; from_chars then reports an error instead of wrapping.
    if (ec != std::errc() || ptr != part.data() + part.size()) return false;
    numbers.push_back(value);
    if (end == std::string_view::npos) return true;
    begin = end + 1;
  }
}

}  // namespace

std::string FormatPlotFileName(const PlotFileName& name) {
  return std::to_string(name.account) + "_" + std::to_string(name.start) + "_" +
         std::to_string(name.nonces);
}

std::string UnfinishedPlotFileName(const PlotFileName& name) {
  return FormatPlotFileName(name) + std::string(kUnfinishedSuffix);
}

std::string ProgressRecordFileName(const PlotFileName& name) {
  return FormatPlotFileName(name) + std::string(kProgressRecordSuffix);
}

// Three numbers make a name; four are recognised as the older format and get their own error code,
// so callers can tell such a file from an unrelated one.
Result<PlotFileName> ParsePlotFileName(std::string_view fileName) {
  std::vector<uint64_t> numbers;
  if (!ParseNumbers(fileName, numbers) || numbers.size() < 3 || numbers.size() > 4)
    return Fail("not a plot file name: " + std::string(fileName), kNotAPlotName);
  if (numbers.size() == 4)
    return Fail("old PoC1 plot file (with stagger), not supported: " + std::string(fileName),
                kPoc1PlotName);
  PlotFileName name{numbers[0], numbers[1], numbers[2]};
  // Zero is tested first because nonces - 1 would wrap. The last nonce, start + nonces - 1, must
  // fit in 64 bits: with start at the maximum, 1 nonce passes and 2 fail. The division checks that
  // nonces * kNonceSize fits too, without computing an overflowing product.
  if (name.nonces == 0 || name.nonces - 1 > std::numeric_limits<uint64_t>::max() - name.start ||
      name.nonces > std::numeric_limits<uint64_t>::max() / kNonceSize)
    return Fail("plot file name has an impossible nonce range: " + std::string(fileName),
                kBadPlotRange);
  return name;
}

Result<PlotFileName> ParseUnfinishedPlotFileName(std::string_view fileName, bool exact) {
  if (!fileName.ends_with(kUnfinishedSuffix))
    return Fail("not an unfinished plot file name: " + std::string(fileName), kNotAPlotName);
  const std::string_view stem = fileName.substr(0, fileName.size() - kUnfinishedSuffix.size());
  auto name = ParsePlotFileName(stem);
  if (name.ok() && exact && FormatPlotFileName(*name) != stem)
    return Fail("not a plot file name as the plotter writes it: " + std::string(fileName), kNotAPlotName);
  return name;
}

}  // namespace kyv::poc
