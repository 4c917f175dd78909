// A scripted pool for client tests: records every request's headers and
// answers getMiningInfo and submitNonce with the bodies the test sets.
#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kyv::testing {

struct SeenRequest {
  std::string path;  // with the query
  httplib::Headers headers;
};

class FakePool {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  // port 0 picks a free port.
  explicit FakePool(int port = 0) {
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
      Handler h;
      {
        std::lock_guard lock(mu_);
        std::string path = req.path;
        std::string sep = "?";
        for (const auto& [k, v] : req.params) {
          path += sep + k + "=" + v;
          sep = "&";
        }
        seen_.push_back({path, req.headers});
        h = req.get_param_value("requestType") == "submitNonce" ? submit_ : info_;
      }
      if (h) h(req, res);
    };
    server_.Get("/burst", handle);
    server_.Post("/burst", handle);
    port_ = port == 0 ? server_.bind_to_any_port("127.0.0.1") : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
  }
  ~FakePool() {
    if (!thread_.joinable()) Listen();  // stop() closes the socket of a running server only
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  // Requests wait unanswered until Listen().
  void Listen() {
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  void OnMiningInfo(Handler h) {
    std::lock_guard lock(mu_);
    info_ = std::move(h);
  }
  void OnSubmit(Handler h) {
    std::lock_guard lock(mu_);
    submit_ = std::move(h);
  }
  std::vector<SeenRequest> Seen() {
    std::lock_guard lock(mu_);
    return seen_;
  }

 private:
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  std::mutex mu_;
  Handler info_, submit_;
  std::vector<SeenRequest> seen_;
};

// A port on which nothing listens (it was free a moment ago).
inline int ClosedPort() { return FakePool().port(); }

inline FakePool::Handler Reply(int status, std::string body) {
  return [status, body](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_content(body, "application/json");
  };
}

}  // namespace kyv::testing
