#include "kyv/miner/pool_request.h"

#include "kyv/miner/version.h"
#include "kyv/settings/url.h"

namespace kyv::miner {
namespace {

std::vector<std::pair<std::string, std::string>> Headers(const ClientIdentity& identity, uint64_t capacityGib) {
  std::vector<std::pair<std::string, std::string>> h{{"User-Agent", PoolClient::UserAgent()}};
  if (identity.sendProxyDetails) {
    h.emplace_back("X-Miner", PoolClient::UserAgent());
    h.emplace_back("X-Capacity", std::to_string(capacityGib));
    h.emplace_back("X-Minername", identity.host_name);
  }
  return h;
}

}  // namespace

Result<PoolEndpoint> ParsePoolUrl(const std::string& text) {
  auto url = settings::ParseUrl(text);
  if (!url) return url.error();
  PoolEndpoint e;
  e.schemeHostPort = url->scheme + "://" + url->host;
  if (url->port != 0) e.schemeHostPort += ":" + std::to_string(url->port);
  if (url->rest.starts_with('/')) {
    std::string path = url->rest.substr(0, url->rest.find_first_of("?#"));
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
  if (identity.sendProxyDetails) r.headers.emplace_back("X-Plotfile", plotFile);
  r.headers.emplace_back("Content-Type", "text/plain");
  return r;
}

Result<MiningInfo> MiningInfoFromAnswer(Result<PoolAnswer> answer) {
  if (!answer) return answer.error();
  // Checked before parsing, so an error page is reported by its status and not as malformed mining
  // info.
  if (answer->status != 200)
    return Fail("pool answered HTTP " + std::to_string(answer->status) + " to getMiningInfo", kPoolBadAnswer);
  auto info = ParseMiningInfo(answer->body);
  // The parser's message is wrapped anew to give the failure the kPoolBadAnswer code.
  if (!info) return Fail(info.message(), kPoolBadAnswer);
  return info;
}

Result<SubmitReply> SubmitReplyFromAnswer(Result<PoolAnswer> answer) {
  if (!answer) return answer.error();
  // The status is passed on rather than checked here, because a refusal can arrive with an error
  // status and a body that explains it.
  return ParseSubmitReply(answer->status, answer->body);
}

}  // namespace kyv::miner
