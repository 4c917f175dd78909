/*
 * Turns the argument list into a GpuPlotOptions or a one-line error. Parsing runs in two stages: a
 * loop reads each option with its value and rejects unknown names and malformed numbers, then
 * checks across the whole set look for missing options and ranges that would overflow. Numbers go
 * through one strict parser, which the memory sizes also use after their suffix is removed.
 */
#include "kyv/gpuplot/options.h"

#include <charconv>
#include <limits>
#include <string>
#include <vector>

namespace kyv::gpuplot {
namespace {

// Accepts decimal digits only. A sign, a space or trailing text such as "12x" fails because
// from_chars does not consume the whole string, and a value above 64 bits fails through ec.
Result<uint64_t> parseNumber(const std::string& option, const std::string& text) {
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) {
    return Fail("Invalid value for " + option + ": \"" + text + "\"");
  }
  return value;
}

}  // namespace

std::string UsageText() {
  return "Usage: kyv-gpuplot -id <account> -sn <start nonce> -n <nonces> -path <dir>"
         " [-mem <MiB, or with suffix G or T>] [-d <devices file>]\n"
         "       kyv-gpuplot -l    list the OpenCL platforms and devices\n"
         "       kyv-gpuplot -h    show this help\n"
         "The devices file holds one line per device:"
         " platform device globalWork localWork hashesPerCall\n";
}

// Strips the suffix, parses the rest and scales it: "8G" becomes 8 times 2^30, or 8589934592
// bytes. A bare "G" leaves no digits and fails.
Result<uint64_t> ParseMemory(const std::string& text) {
  std::string digits = text;
  uint64_t unit = uint64_t{1} << 20;
  if (!digits.empty() && (digits.back() == 'G' || digits.back() == 'g')) {
    unit = uint64_t{1} << 30;
    digits.pop_back();
  } else if (!digits.empty() && (digits.back() == 'T' || digits.back() == 't')) {
    unit = uint64_t{1} << 40;
    digits.pop_back();
  }
  auto value = parseNumber("-mem", digits);
  // Builds the message again so that it quotes the full text with its suffix, not just the digits.
  if (!value) return Fail("Invalid value for -mem: \"" + text + "\"");
  // Dividing the maximum by the unit tests for overflow without multiplying; with T the largest
  // accepted number is 16777215.
  if (*value == 0 || *value > std::numeric_limits<uint64_t>::max() / unit) {
    return Fail("Invalid value for -mem: \"" + text + "\"");
  }
  return *value * unit;
}

Result<GpuPlotOptions> ParseOptions(const std::vector<std::string>& args) {
  GpuPlotOptions options;
  // Zero is a valid account and start nonce, so presence is tracked apart from the values.
  bool haveId = false, haveStart = false, haveCount = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "-h") {
      options.help = true;
      continue;
    }
    if (name == "-l") {
      options.list = true;
      continue;
    }
    if (name != "-id" && name != "-sn" && name != "-n" && name != "-path" && name != "-mem" &&
        name != "-d") {
      return Fail("Unknown option \"" + name + "\"");
    }
    if (i + 1 >= args.size()) return Fail("Missing value for " + name);
    // The next argument is taken as the value even if it looks like an option. A repeated option
    // overwrites the earlier value.
    const std::string& value = args[++i];
    if (name == "-path") {
      options.path = value;
    } else if (name == "-d") {
      options.devicesFile = value;
    } else if (name == "-mem") {
      auto bytes = ParseMemory(value);
      if (!bytes) return bytes.error();
      options.memBytes = *bytes;
    } else {
      auto number = parseNumber(name, value);
      if (!number) return number.error();
      if (name == "-id") options.account = *number, haveId = true;
      if (name == "-sn") options.startNonce = *number, haveStart = true;
      if (name == "-n") options.nonces = *number, haveCount = true;
    }
  }
  // Help and list need none of the plotting options, but errors found in the loop still count.
  if (options.help || options.list) return options;
  if (!haveId) return Fail("Missing option -id");
  if (!haveStart) return Fail("Missing option -sn");
  if (!haveCount) return Fail("Missing option -n");
  if (options.path.empty()) return Fail("Missing option -path");
  // A nonce takes 262144 bytes, so this bound keeps the plot's size in bytes within 64 bits.
  if (options.nonces == 0 || options.nonces > std::numeric_limits<uint64_t>::max() / 262144) {
    return Fail("Invalid value for -n: \"" + std::to_string(options.nonces) + "\"");
  }
  // The last nonce is startNonce + nonces - 1. Since nonces is at least 1 here, the subtraction
  // cannot wrap; the largest 64-bit start is accepted with one nonce and refused with two.
  if (options.startNonce > std::numeric_limits<uint64_t>::max() - (options.nonces - 1)) {
    return Fail("The nonces " + std::to_string(options.startNonce) + " and the " +
                std::to_string(options.nonces - 1) + " after it exceed the largest nonce number");
  }
  return options;
}

}  // namespace kyv::gpuplot
