#include "kyv/miner/pool_request.h"

#include <cctype>

#include "kyv/miner/version.h"

namespace kyv::miner {
namespace {

std::vector<std::pair<std::string, std::string>> Headers(const ClientIdentity& identity, uint64_t capacityGib) {
  std::vector<std::pair<std::string, std::string>> h{{"User-Agent", PoolClient::UserAgent()}};
  if (identity.send_proxy_details) {
    h.emplace_back("X-Miner", PoolClient::UserAgent());
    h.emplace_back("X-Capacity", std::to_string(capacityGib));
    h.emplace_back("X-Minername", identity.host_name);
  }
  return h;
}

}  // namespace

Result<PoolEndpoint> ParsePoolUrl(const std::string& url) {
  const auto sep = url.find("://");
  if (sep == std::string::npos) return Fail("pool URL must start with http:// or https://: " + url);
  std::string scheme = url.substr(0, sep);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return Fail("unsupported pool URL scheme: " + url);
  const auto rest = url.substr(sep + 3);
  const auto slash = rest.find_first_of("/?#");
  const std::string authority = rest.substr(0, slash);
  if (authority.empty() || authority.front() == ':') return Fail("pool URL has no host: " + url);
  PoolEndpoint e;
  e.schemeHostPort = scheme + "://" + authority;
  if (slash != std::string::npos && rest[slash] == '/') {
    std::string path = rest.substr(slash);
    path = path.substr(0, path.find_first_of("?#"));
    while (!path.empty() && path.back() == '/') path.pop_back();
    e.basePath = path;
  }
  return e;
}

std::string PoolClient::UserAgent() { return std::string("kyv-mine/") + kVersion; }

std::string EndpointUrl(const PoolEndpoint& endpoint) { return endpoint.schemeHostPort + endpoint.basePath; }

PoolHttpRequest MiningInfoRequest(const PoolEndpoint& endpoint, const ClientIdentity& identity,
                                  uint64_t capacityGib) {
  return {PoolRequest::kGetMiningInfo, "GET", endpoint.basePath + "/burst?requestType=getMiningInfo",
          Headers(identity, capacityGib)};
}

PoolHttpRequest SubmitNonceRequest(const PoolEndpoint& endpoint, const ClientIdentity& identity,
                                   uint64_t capacityGib, uint64_t account, uint64_t nonce, uint64_t height,
                                   uint64_t deadline, const std::string& plotFile) {
  PoolHttpRequest r{PoolRequest::kSubmitNonce, "POST",
                    endpoint.basePath + "/burst?requestType=submitNonce&accountId=" + std::to_string(account) +
                        "&nonce=" + std::to_string(nonce) + "&blockheight=" + std::to_string(height) +
                        "&deadline=" + std::to_string(deadline),
                    Headers(identity, capacityGib)};
  if (identity.send_proxy_details) r.headers.emplace_back("X-Plotfile", plotFile);
  r.headers.emplace_back("Content-Type", "text/plain");
  return r;
}

Result<MiningInfo> MiningInfoFromAnswer(Result<PoolAnswer> answer) {
  if (!answer) return answer.error();
  if (answer->status != 200)
    return Fail("pool answered HTTP " + std::to_string(answer->status) + " to getMiningInfo", kPoolBadAnswer);
  auto info = ParseMiningInfo(answer->body);
  if (!info) return Fail(info.message(), kPoolBadAnswer);
  return info;
}

Result<SubmitReply> SubmitReplyFromAnswer(Result<PoolAnswer> answer) {
  if (!answer) return answer.error();
  return ParseSubmitReply(answer->status, answer->body);
}

}  // namespace kyv::miner
