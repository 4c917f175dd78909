/*
 * Picks the server class from whether a certificate is named; SSLServer loads both files in its
 * constructor, so is_valid() can be asked right away.
 */
#include "http_server.h"

namespace kyv::pool {

HttpServer MakeHttpServer(const ServerTls& tls) {
  if (tls.certFile.empty()) return {std::make_unique<httplib::Server>(), ""};
  auto server = std::make_unique<httplib::SSLServer>(tls.certFile.c_str(), tls.keyFile.c_str());
  if (server->is_valid()) return {std::move(server), ""};
  return {std::make_unique<httplib::Server>(),
          "cannot load certificate " + tls.certFile + " with key " + tls.keyFile};
}

}  // namespace kyv::pool
