// kyv-pool: a local mining pool that checks every submitted deadline.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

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
  kyv::pool::PoolConfig config;
  kyv::pool::ServerTls tls;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that takes a value matches only when another argument follows, so a trailing
    // --port ends up in the unknown argument branch.
    const bool has_value = i + 1 < argc;
    uint64_t n = 0;
    bool ok = true;
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--json-numbers") {
      config.jsonNumbers = true;
    } else if (arg == "--port" && has_value) {
      ok = ParseU64(argv[++i], n) && n <= 65535;
      config.port = static_cast<int>(n);
    } else if (arg == "--block-time" && has_value) {
      ok = ParseSeconds(argv[++i], config.blockTime);
    } else if (arg == "--base-target" && has_value) {
      ok = ParseU64(argv[++i], config.baseTarget) && config.baseTarget > 0;
    } else if (arg == "--target-deadline" && has_value) {
      ok = ParseU64(argv[++i], config.targetDeadline);
    } else if (arg == "--tls-cert" && has_value) {
      tls.certFile = argv[++i];
    } else if (arg == "--tls-key" && has_value) {
      tls.keyFile = argv[++i];
    } else if (arg == "--seed" && has_value) {
      ok = ParseU64(argv[++i], config.seed);
    } else {
      std::fprintf(stderr, "kyv-pool: unknown argument \"%s\"\n%s", arg.c_str(), kUsage);
      return 1;
    }
    if (!ok) {
      // argv[i] is the value here, since each option that can fail has already moved i onto it.
      std::fprintf(stderr, "kyv-pool: bad value \"%s\" for %s\n", argv[i], arg.c_str());
      return 1;
    }
  }

  if (tls.certFile.empty() != tls.keyFile.empty()) {
    std::fprintf(stderr, "kyv-pool: --tls-cert and --tls-key go together\n%s", kUsage);
    return 1;
  }

  // Declared before the server, which keeps a reference to it: locals are destroyed in reverse
  // order.
  kyv::pool::PoolState state(config);
  kyv::pool::PoolServer server(state, tls);
  auto port = server.Bind("127.0.0.1", config.port);
  if (!port) {
    std::fprintf(stderr, "kyv-pool: %s\n", port.message().c_str());
    return 1;
  }
  // *port is the port really bound, which differs from config.port when 0 was asked for.
  std::printf("kyv-pool listening on %s://127.0.0.1:%d\n", tls.certFile.empty() ? "http" : "https", *port);
  // Run() blocks and a piped stdout is buffered, so without the flush a program waiting for this
  // line would not see it.
  std::fflush(stdout);
  server.Run();
  return 0;
}
