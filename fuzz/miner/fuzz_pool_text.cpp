// Arbitrary bytes as a pool's text: NetText's result is well-formed UTF-8
// with no control character, `=` or unescaped `\`, and undoing its escapes
// gives the input back; the messages of a malformed mining information hold
// no control character either, and reading a submitNonce answer never fails.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kyv/miner/net_text.h"
#include "kyv/miner/pool_protocol.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes NetText's escapes; traps on a backslash that does not start one.
std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    Require(i + 3 < s.size() && s[i + 1] == 'x' && Hex(s[i + 2]) >= 0 && Hex(s[i + 3]) >= 0);
    out += static_cast<char>(Hex(s[i + 2]) * 16 + Hex(s[i + 3]));
    i += 3;
  }
  return out;
}

bool NoControls(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string shown = kyv::miner::NetText(bytes, bytes.size());
  Require(NoControls(shown));
  Require(shown.find('=') == std::string::npos);
  Require(Unescape(shown) == bytes);
  // Nothing in it needs escaping any more but the backslashes of its escapes:
  // it is well-formed UTF-8 without C0 or C1 controls.
  std::string again;
  for (char c : shown) again += c == '\\' ? std::string("\\x5c") : std::string(1, c);
  Require(kyv::miner::NetText(shown, shown.size()) == again);
  // Cut at the default length: at most four bytes shown per byte taken.
  const std::string cut = kyv::miner::NetText(bytes);
  Require(cut.size() <= 4 * kyv::miner::kNetTextMax + 3);

  const auto info = kyv::miner::ParseMiningInfo(bytes);
  Require(NoControls(info.message()));
  (void)kyv::miner::ParseSubmitReply(size > 0 ? 200 + data[0] % 400 : 200, bytes);
  return 0;
}
