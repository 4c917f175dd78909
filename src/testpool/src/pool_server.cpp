#include "kyv/pool/pool_server.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "http_server.h"
#include "listen_socket.h"

namespace kyv::pool {
namespace {

void Answer(httplib::Response& res, const HttpReply& reply) {
  res.status = reply.status;
  res.set_content(reply.body, "application/json");
}

// Bounds on what a client can hold: requests are a line of parameters, so a
// body above 64 KiB is refused (413) without being kept; a client that sends
// nothing for 2 s is dropped, and an idle kept-alive connection after 2 s.
// A client that trickles bytes still holds a thread for as long as it
// trickles, so there are threads enough for many of them at once.
constexpr size_t kMaxBodyBytes = 64 * 1024;
constexpr time_t kReadTimeoutSeconds = 2;
constexpr time_t kWriteTimeoutSeconds = 2;
constexpr time_t kKeepAliveSeconds = 2;
constexpr size_t kThreads = 64;

}  // namespace

PoolServer::PoolServer(PoolState& state, const ServerTls& tls) : state_(state) {
  HttpServer made = MakeHttpServer(tls);
  http_ = std::move(made.server);
  tlsFailure_ = std::move(made.failure);
  http_->set_socket_options([](socket_t sock) { SetListenSocketOptions(static_cast<std::uintptr_t>(sock)); });
  http_->set_payload_max_length(kMaxBodyBytes);
  http_->set_read_timeout(kReadTimeoutSeconds, 0);
  http_->set_write_timeout(kWriteTimeoutSeconds, 0);
  http_->set_keep_alive_timeout(kKeepAliveSeconds);
  http_->new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  auto burst = [this](const httplib::Request& req, httplib::Response& res) {
    const std::string type = req.get_param_value("requestType");
    if (type == "getMiningInfo") return Answer(res, state_.MiningInfo());
    if (type == "submitNonce") {
      std::multimap<std::string, std::string> params(req.params.begin(), req.params.end());
      return Answer(res, state_.SubmitNonce(params));
    }
    Answer(res, {400, nlohmann::json{{"errorCode", 1}, {"errorDescription", "Incorrect request"}}.dump()});
  };
  http_->Get("/burst", burst);
  http_->Post("/burst", burst);
  http_->Get("/status", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(state_.StatusJson(), "application/json");
  });
}

PoolServer::~PoolServer() { Stop(); }

Result<int> PoolServer::Bind(const std::string& host, int port) {
  if (!tlsFailure_.empty()) return Fail(tlsFailure_);
  const int bound = port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
  if (bound < 0) return Fail("cannot listen on " + host + ":" + std::to_string(port));
  return bound;
}

void PoolServer::Run() { http_->listen_after_bind(); }

void PoolServer::Stop() { http_->stop(); }

}  // namespace kyv::pool
