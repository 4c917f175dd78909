/*
 * Builds a plain server in either case and adds a failure text when a certificate is named.
 */
#include "http_server.h"

namespace kyv::pool {

HttpServer MakeHttpServer(const ServerTls& tls) {
  if (tls.certFile.empty()) return {std::make_unique<httplib::Server>(), ""};
  return {std::make_unique<httplib::Server>(), "this kyv-pool serves http only; start it without --tls-cert"};
}

}  // namespace kyv::pool
