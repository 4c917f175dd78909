// The HTTP server object of the pool's front: plain http, or https with a
// certificate and key (PEM files). POSIX builds serve https with OpenSSL;
// the Windows build has no TLS library and serves http only. Called once by
// PoolServer's constructor; a failure (files that do not load, https asked
// of the Windows build) is a message, with a plain server beside it so that
// the front is always whole.
#pragma once

#include <httplib.h>

#include <memory>
#include <string>

#include "kyv/pool/pool_server.h"

namespace kyv::pool {

struct HttpServer {
  std::unique_ptr<httplib::Server> server;
  std::string failure;  // empty when the server is as asked
};

HttpServer MakeHttpServer(const ServerTls& tls);

}  // namespace kyv::pool
