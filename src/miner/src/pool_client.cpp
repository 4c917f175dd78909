/*
 * Turns a pool URL into an endpoint and builds the two requests sent to it, one for mining info
 * and one for a found nonce. Both put the endpoint's base path before the query and add the proxy
 * headers only when the identity asks for them. The transport is left to Send, and the answers go
 * to the parsers.
 */
#include "kyv/miner/pool_client.h"

#include <cctype>

#include "kyv/miner/version.h"
#include "pool_request.h"

namespace kyv::miner {

Result<PoolEndpoint> ParsePoolUrl(const std::string& url) {
  const auto sep = url.find("://");
  if (sep == std::string::npos) return Fail("pool URL must start with http:// or https://: " + url);
  std::string scheme = url.substr(0, sep);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return Fail("unsupported pool URL scheme: " + url);
  const auto rest = url.substr(sep + 3);
  // The host part ends at the first slash, question mark or hash; without one it is the whole
  // rest.
  const auto slash = rest.find_first_of("/?#");
  const std::string authority = rest.substr(0, slash);
  // A leading colon means a port without a host.
  if (authority.empty() || authority.front() == ':') return Fail("pool URL has no host: " + url);
  PoolEndpoint e;
  e.scheme_host_port = scheme + "://" + authority;
  if (slash != std::string::npos && rest[slash] == '/') {
    std::string path = rest.substr(slash);
    path = path.substr(0, path.find_first_of("?#"));
    while (!path.empty() && path.back() == '/') path.pop_back();
    e.base_path = path;
  }
  return e;
}

std::string PoolClient::UserAgent() { return std::string("kyv-mine/") + kVersion; }

Result<MiningInfo> PoolClient::GetMiningInfo() {
  PoolRequest request;
  request.path = endpoint_.base_path + "/burst?requestType=getMiningInfo";
  request.headers = {{"User-Agent", UserAgent()}};
  if (identity_.send_proxy_details) {
    request.headers.emplace_back("X-Miner", UserAgent());
    request.headers.emplace_back("X-Capacity", std::to_string(capacity_gib_.load()));
    request.headers.emplace_back("X-Minername", identity_.host_name);
  }
  auto res = Send(request);
  // This code lets the caller tell an outage from a pool that answers badly.
  if (!res) return Fail("cannot reach the pool at " + endpoint_.scheme_host_port + ": " + res.message(), kPoolUnreachable);
  if (res->status != 200)
    return Fail("pool answered HTTP " + std::to_string(res->status) + " to getMiningInfo", kPoolBadAnswer);
  auto info = ParseMiningInfo(res->body);
  if (!info) return Fail(info.message(), kPoolBadAnswer);
  return info;
}

Result<SubmitReply> PoolClient::SubmitNonce(uint64_t account, uint64_t nonce, uint64_t height, uint64_t deadline,
                                            const std::string& plot_file) {
  PoolRequest request;
  request.post = true;
  request.path = endpoint_.base_path + "/burst?requestType=submitNonce&accountId=" + std::to_string(account) +
                 "&nonce=" + std::to_string(nonce) + "&blockheight=" + std::to_string(height) +
                 "&deadline=" + std::to_string(deadline);
  request.headers = {{"User-Agent", UserAgent()}};
  if (identity_.send_proxy_details) {
    request.headers.emplace_back("X-Miner", UserAgent());
    request.headers.emplace_back("X-Capacity", std::to_string(capacity_gib_.load()));
    request.headers.emplace_back("X-Minername", identity_.host_name);
    request.headers.emplace_back("X-Plotfile", plot_file);
  }
  auto res = Send(request);
  if (!res) return Fail("cannot reach the pool at " + endpoint_.scheme_host_port + ": " + res.message());
  // The status is not tested here but goes to the parser with the body, so an HTTP error is judged
  // there too.
  return ParseSubmitReply(res->status, res->body);
}

}  // namespace kyv::miner
