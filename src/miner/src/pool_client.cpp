#include "kyv/miner/pool_client.h"

#include <httplib.h>

#include <cctype>

#include "kyv/miner/version.h"

namespace kyv::miner {
namespace {

constexpr int kConnectTimeoutSeconds = 5;
constexpr int kReadTimeoutSeconds = 10;

}  // namespace

// A refused certificate says why OpenSSL refused it ("self-signed
// certificate", "certificate has expired", ...); httplib's own name of the
// error says nothing to a person.
std::string PoolClient::Describe(httplib::Error error) const {
  if (error != httplib::Error::SSLServerVerification) return httplib::to_string(error);
  const long verify = http_->get_openssl_verify_result();
  if (verify == X509_V_OK) return "the pool's certificate does not name this host";
  return std::string("the pool's certificate was refused: ") + X509_verify_cert_error_string(verify);
}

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

PoolClient::PoolClient(PoolEndpoint endpoint, ClientIdentity identity)
    : endpoint_(std::move(endpoint)), identity_(std::move(identity)) {}

PoolClient::~PoolClient() = default;

Result<std::unique_ptr<PoolClient>> PoolClient::Create(const std::string& url, ClientIdentity identity) {
  auto endpoint = ParsePoolUrl(url);
  if (!endpoint) return endpoint.error();
  std::unique_ptr<PoolClient> client(new PoolClient(*endpoint, std::move(identity)));
  client->http_ = std::make_unique<httplib::Client>(endpoint->scheme_host_port);
  if (!client->http_->is_valid()) return Fail("cannot use pool URL " + url);
  client->http_->set_connection_timeout(kConnectTimeoutSeconds, 0);
  client->http_->set_read_timeout(kReadTimeoutSeconds, 0);
  client->http_->set_write_timeout(kReadTimeoutSeconds, 0);
  client->http_->set_keep_alive(true);
  return client;
}

Result<MiningInfo> PoolClient::GetMiningInfo() {
  httplib::Headers headers{{"User-Agent", UserAgent()}};
  if (identity_.send_proxy_details) {
    headers.emplace("X-Miner", UserAgent());
    headers.emplace("X-Capacity", std::to_string(capacity_gib_.load()));
    headers.emplace("X-Minername", identity_.host_name);
  }
  auto res = http_->Get((endpoint_.base_path + "/burst?requestType=getMiningInfo").c_str(), headers);
  if (!res)
    return Fail("cannot reach the pool at " + endpoint_.scheme_host_port + ": " + Describe(res.error()),
                kPoolUnreachable);
  if (res->status != 200)
    return Fail("pool answered HTTP " + std::to_string(res->status) + " to getMiningInfo", kPoolBadAnswer);
  auto info = ParseMiningInfo(res->body);
  if (!info) return Fail(info.message(), kPoolBadAnswer);
  return info;
}

Result<SubmitReply> PoolClient::SubmitNonce(uint64_t account, uint64_t nonce, uint64_t height, uint64_t deadline,
                                            const std::string& plot_file) {
  httplib::Headers headers{{"User-Agent", UserAgent()}};
  if (identity_.send_proxy_details) {
    headers.emplace("X-Miner", UserAgent());
    headers.emplace("X-Capacity", std::to_string(capacity_gib_.load()));
    headers.emplace("X-Minername", identity_.host_name);
    headers.emplace("X-Plotfile", plot_file);
  }
  const std::string path = endpoint_.base_path + "/burst?requestType=submitNonce&accountId=" +
                           std::to_string(account) + "&nonce=" + std::to_string(nonce) +
                           "&blockheight=" + std::to_string(height) + "&deadline=" + std::to_string(deadline);
  auto res = http_->Post(path.c_str(), headers, "", "text/plain");
  if (!res) return Fail("cannot reach the pool at " + endpoint_.scheme_host_port + ": " + Describe(res.error()));
  return ParseSubmitReply(res->status, res->body);
}

}  // namespace kyv::miner
