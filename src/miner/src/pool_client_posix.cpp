#include <httplib.h>

#include "kyv/miner/pool_client.h"
#include "pool_request.h"

namespace kyv::miner {

struct PoolClient::Impl {
  explicit Impl(const std::string& scheme_host_port) : http(scheme_host_port) {}

  // A refused certificate says why OpenSSL refused it ("self-signed
  // certificate", "certificate has expired", ...); httplib's own name of the
  // error says nothing to a person.
  std::string Describe(httplib::Error error) {
    if (error != httplib::Error::SSLServerVerification) return httplib::to_string(error);
    const long verify = http.get_openssl_verify_result();
    if (verify == X509_V_OK) return "the pool's certificate does not name this host";
    return std::string("the pool's certificate was refused: ") + X509_verify_cert_error_string(verify);
  }

  httplib::Client http;
};

PoolClient::PoolClient(PoolEndpoint endpoint, ClientIdentity identity)
    : endpoint_(std::move(endpoint)), identity_(std::move(identity)) {}

PoolClient::~PoolClient() = default;

Result<std::unique_ptr<PoolClient>> PoolClient::Create(const std::string& url, ClientIdentity identity) {
  auto endpoint = ParsePoolUrl(url);
  if (!endpoint) return endpoint.error();
  std::unique_ptr<PoolClient> client(new PoolClient(*endpoint, std::move(identity)));
  client->impl_ = std::make_unique<Impl>(endpoint->scheme_host_port);
  httplib::Client& http = client->impl_->http;
  if (!http.is_valid()) return Fail("cannot use pool URL " + url);
  http.set_connection_timeout(kPoolConnectTimeoutSeconds, 0);
  http.set_read_timeout(kPoolReadTimeoutSeconds, 0);
  http.set_write_timeout(kPoolReadTimeoutSeconds, 0);
  http.set_keep_alive(true);
  return client;
}

Result<PoolAnswer> PoolClient::Send(const PoolRequest& request) {
  httplib::Headers headers(request.headers.begin(), request.headers.end());
  auto res = request.post ? impl_->http.Post(request.path.c_str(), headers, "", "text/plain")
                          : impl_->http.Get(request.path.c_str(), headers);
  if (!res) return Fail(impl_->Describe(res.error()));
  return PoolAnswer{res->status, std::move(res->body)};
}

}  // namespace kyv::miner
