// kyv-pool: a local mining pool that checks every submitted deadline.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "kyv/platform/console.h"
#include "kyv/platform/program_arguments.h"
#include "kyv/pool/pool_server.h"
#include "kyv/pool/pool_state.h"

namespace {

constexpr const char* kUsage =
    "usage: kyv-pool [--port P] [--block-time SECONDS] [--base-target N] [--target-deadline N]\n"
    "                [--seed S] [--json-numbers] [--tls-cert FILE --tls-key FILE]\n"
    "  --port P             port on 127.0.0.1 (default 3332; 0 picks a free one)\n"
    "  --block-time S       seconds per block, fractions allowed (default 60)\n"
    "  --base-target N      base target of every block (default 18325193796)\n"
    "  --target-deadline N  deadlines at or above N are refused (default 31536000)\n"
    "  --seed S             seed of the generation signatures (default 1)\n"
    "  --json-numbers       numbers in getMiningInfo as JSON numbers instead of strings\n"
    "  --tls-cert FILE      serve https with this PEM certificate (chain) ...\n"
    "  --tls-key FILE       ... and this PEM private key\n";

// Succeeds only when the whole text is one decimal number that fits 64 bits. from_chars stops at
// the first character it cannot use, so "12x" reads as 12 and then fails the end check; a sign, a
// leading blank or an empty text fails at once.
bool ParseU64(std::string_view s, uint64_t& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

bool ParseSeconds(const std::string& s, std::chrono::milliseconds& out) {
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Written as !(v > 0) so that NaN is refused along with zero and negatives. The cap also stops
  // infinity and keeps the product below within 1e12 ms, which fits int64_t.
  if (ec != std::errc() || end != s.data() + s.size() || !(v > 0) || v > 1e9) return false;
  // At least 1 ms: 0.0004 s truncates to 0 and becomes 1, while 1.5 s gives 1500.
  out = std::chrono::milliseconds(std::max<int64_t>(1, static_cast<int64_t>(v * 1000.0)));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using kyv::platform::WriteText;
  const std::vector<std::string> args = kyv::platform::ProgramArguments(argc, argv);
  kyv::pool::PoolConfig config;
  kyv::pool::ServerTls tls;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string arg = args[i];
    const bool has_value = i + 1 < args.size();
    uint64_t n = 0;
    bool ok = true;
    if (arg == "-h" || arg == "--help") {
      WriteText(stdout, kUsage);
      return 0;
    } else if (arg == "--json-numbers") {
      config.jsonNumbers = true;
    } else if (arg == "--port" && has_value) {
      ok = ParseU64(args[++i], n) && n <= 65535;
      config.port = static_cast<int>(n);
    } else if (arg == "--block-time" && has_value) {
      ok = ParseSeconds(args[++i], config.blockTime);
    } else if (arg == "--base-target" && has_value) {
      ok = ParseU64(args[++i], config.baseTarget) && config.baseTarget > 0;
    } else if (arg == "--target-deadline" && has_value) {
      ok = ParseU64(args[++i], config.targetDeadline);
    } else if (arg == "--tls-cert" && has_value) {
      tls.certFile = args[++i];
    } else if (arg == "--tls-key" && has_value) {
      tls.keyFile = args[++i];
    } else if (arg == "--seed" && has_value) {
      ok = ParseU64(args[++i], config.seed);
    } else {
      WriteText(stderr, "kyv-pool: unknown argument \"" + arg + "\"\n" + kUsage);
      return 1;
    }
    if (!ok) {
      WriteText(stderr, "kyv-pool: bad value \"" + args[i] + "\" for " + arg + "\n");
      return 1;
    }
  }

  if (tls.certFile.empty() != tls.keyFile.empty()) {
    WriteText(stderr, std::string("kyv-pool: --tls-cert and --tls-key go together\n") + kUsage);
    return 1;
  }

  kyv::pool::PoolState state(config);
  kyv::pool::PoolServer server(state, tls);
  auto port = server.Bind("127.0.0.1", config.port);
  if (!port) {
    WriteText(stderr, "kyv-pool: " + port.message() + "\n");
    return 1;
  }
  WriteText(stdout, std::string("kyv-pool listening on ") + (tls.certFile.empty() ? "http" : "https") +
                        "://127.0.0.1:" + std::to_string(*port) + "\n");
  std::fflush(stdout);
  server.Run();
  return 0;
}
