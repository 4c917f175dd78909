// Parsing of the plotter's command line.
#include "kyv/plotter/options.h"

#include <charconv>
#include <limits>

#include "kyv/poc/constants.h"

namespace kyv::plotter {
namespace {

// Accepts decimal digits only: a sign, a blank or an empty text is refused, and a number beyond 64
// bits is caught through the error code of from_chars.
Result<uint64_t> ParseUnsigned(std::string_view option, std::string_view text) {
  uint64_t value = 0;
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (!digits || ec != std::errc() || ptr != text.data() + text.size())
    return Fail(std::string(option) + " needs a whole number from 0 to 18446744073709551615, got '" +
                std::string(text) + "'");
  return value;
}

}  // namespace

Result<uint64_t> ParseMemory(std::string_view text) {
  // The unit is kept as a shift, so "8G" becomes 8 << 30 = 8589934592 bytes and "512" becomes 512
  // << 20.
  uint64_t shift = 20;  // MiB
  std::string_view digits = text;
  if (!text.empty()) {
    const char suffix = text.back();
    if (suffix == 'G' || suffix == 'g') shift = 30;
    if (suffix == 'T' || suffix == 't') shift = 40;
    // shift != 20 stands for a G or T found above; a bare number keeps all its digits.
    if (suffix == 'M' || suffix == 'm' || shift != 20) digits.remove_suffix(1);
  }
  auto number = ParseUnsigned("-mem", digits);
  // Comparing with the shifted maximum first keeps high bits from being lost: with T the largest
  // number accepted is 16777215. The message of ParseUnsigned is replaced by one that explains the
  // suffixes.
  if (!number.ok() || *number == 0 || *number > (std::numeric_limits<uint64_t>::max() >> shift))
    return Fail("-mem needs a size above 0 in MiB, or with the suffix G or T, got '" +
                std::string(text) + "'");
  return *number << shift;
}

Result<PlotOptions> ParsePlotArgs(const std::vector<std::string_view>& args) {
  PlotOptions options;
  bool haveId = false, haveSn = false, haveN = false, havePath = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view option = args[i];
    if (option == "-h" || option == "--help") {
      options.help = true;
      return options;
    }
    if (option != "-id" && option != "-sn" && option != "-n" && option != "-t" && option != "-path" &&
        option != "-mem")
      return Fail("unknown option '" + std::string(option) + "' (see -h)");
    if (i + 1 >= args.size()) return Fail(std::string(option) + " needs a value");
    const std::string_view value = args[++i];
    if (option == "-id" || option == "-sn" || option == "-n") {
      auto number = ParseUnsigned(option, value);
      if (!number.ok()) return number.error();
      (option == "-id" ? options.account : option == "-sn" ? options.start : options.nonces) = *number;
      (option == "-id" ? haveId : option == "-sn" ? haveSn : haveN) = true;
    } else if (option == "-t") {
      int threads = 0;
      auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), threads);
      if (ec != std::errc() || ptr != value.data() + value.size() || value.empty())
        return Fail("-t needs a whole number of threads, got '" + std::string(value) + "'");
      if (threads < 1) return Fail("-t must be at least 1 thread, got " + std::string(value));
      options.threads = threads;
    } else if (option == "-path") {
      if (value.empty()) return Fail("-path needs a directory");
      options.path = std::string(value);
      havePath = true;
    } else {
      auto mem = ParseMemory(value);
      if (!mem.ok()) return mem.error();
      options.memBytes = *mem;
    }
  }
  if (!haveId) return Fail("missing -id <account id> (see -h)");
  if (!haveSn) return Fail("missing -sn <start nonce> (see -h)");
  if (!haveN) return Fail("missing -n <number of nonces> (see -h)");
  if (!havePath) return Fail("missing -path <directory> (see -h)");
  if (options.nonces == 0) return Fail("-n must be at least 1 nonce");
  if (options.nonces > std::numeric_limits<uint64_t>::max() / poc::kNonceSize)
    return Fail("-n " + std::to_string(options.nonces) + " is too large for one file");
  if (options.nonces - 1 > std::numeric_limits<uint64_t>::max() - options.start)
    return Fail("-sn plus -n goes beyond the largest nonce number");
  return options;
}

Status CheckPlotLimits(const PlotOptions& options, unsigned processors) {
  // Computed in 64 bits so that a large processor count cannot overflow; a count of 0 gives a
  // limit of 4.
  const int64_t most = 4 * static_cast<int64_t>(processors > 0 ? processors : 1);
  if (options.threads > most)
    return Fail("-t " + std::to_string(options.threads) + " is more than " + std::to_string(most) +
                " hashing threads (4 per logical processor of this machine)");
  return Ok();
}

std::string PlotUsage(std::string_view program) {
  return "Usage: " + std::string(program) +
         " -id <account id> -sn <start nonce> -n <nonces> -path <directory>"
         " [-t <threads>] [-mem <MiB, or N G / N T>]\n"
         "Writes the PoC2 plot file {id}_{sn}_{n} into the directory; run again with the same\n"
         "-id -sn -n -path to continue an interrupted plot. -t defaults to 1, -mem to 1G.\n"
         "KYV_SIMD=portable|sse2|avx2|avx512 forces a hash variant.\n"
         "       " + std::string(program) + " -check <plot file>... [-samples <N>]\n"
         "Regenerates the first, the last and N random nonces (default 64) of each PoC2 plot\n"
         "file, compares every scoop and prints one line per file; exits non-zero if any is bad.\n";
}

}  // namespace kyv::plotter
