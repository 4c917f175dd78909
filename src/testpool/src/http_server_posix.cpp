#include "http_server.h"

namespace kyv::pool {

HttpServer MakeHttpServer(const ServerTls& tls) {
  if (tls.cert_file.empty()) return {std::make_unique<httplib::Server>(), ""};
  auto server = std::make_unique<httplib::SSLServer>(tls.cert_file.c_str(), tls.key_file.c_str());
  if (server->is_valid()) return {std::move(server), ""};
  return {std::make_unique<httplib::Server>(),
          "cannot load certificate " + tls.cert_file + " with key " + tls.key_file};
}

}  // namespace kyv::pool
