#include "kyv/pool/pool_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace kyv::pool {
namespace {

TEST(PoolServer, ServesMiningInfoSubmissionsAndStatus) {
  PoolConfig config;
  config.baseTarget = 1000;
  config.targetDeadline = UINT64_MAX;
  PoolState state(config);
  PoolServer server(state);
  auto port = server.Bind("127.0.0.1", 0);
  ASSERT_TRUE(port.ok()) << port.message();
  std::thread serving([&] { server.Run(); });

  httplib::Client client("127.0.0.1", *port);
  auto info = client.Get("/burst?requestType=getMiningInfo");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->status, 200);
  const auto j = nlohmann::json::parse(info->body);
  EXPECT_EQ(j["generationSignature"].get<std::string>().size(), 64u);

  auto submit = client.Post("/burst?requestType=submitNonce&accountId=1&nonce=2", "", "text/plain");
  ASSERT_TRUE(submit);
  EXPECT_EQ(nlohmann::json::parse(submit->body)["result"], "success");
  auto unknown = client.Get("/burst?requestType=nothing");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 400);
  auto status = client.Get("/status");
  ASSERT_TRUE(status);
  EXPECT_EQ(nlohmann::json::parse(status->body)["submissions"].size(), 1u);

  // A second pool on the same port is refused with a message.
  PoolState otherState(config);
  PoolServer other(otherState);
  EXPECT_FALSE(other.Bind("127.0.0.1", *port).ok());

  server.Stop();
  serving.join();
}

// A pool on a free port of the loopback address, served on its own thread.
class RunningPool {
 public:
  RunningPool() : state_(Quick()), server_(state_) {
    auto port = server_.Bind("127.0.0.1", 0);
    EXPECT_TRUE(port.ok()) << port.message();
    port_ = port.ok() ? *port : 0;
    serving_ = std::thread([this] { server_.Run(); });
  }
  ~RunningPool() {
    server_.Stop();
    serving_.join();
  }
  int port() const { return port_; }

 private:
  static PoolConfig Quick() {
    PoolConfig config;
    config.baseTarget = 1000;
    config.targetDeadline = UINT64_MAX;
    return config;
  }
  PoolState state_;
  PoolServer server_;
  int port_ = 0;
  std::thread serving_;
};

// A request body above the limit is refused with 413 and never stored.
TEST(PoolServer, RefusesBodiesAboveTheLimit) {
  RunningPool pool;
  httplib::Client client("127.0.0.1", pool.port());
  const std::string big(2 << 20, 'x');
  auto refused = client.Post("/burst?requestType=submitNonce&accountId=1&nonce=2", big, "text/plain");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 413);
  auto fine = client.Post("/burst?requestType=submitNonce&accountId=1&nonce=2", std::string(1000, 'x'),
                          "text/plain");
  ASSERT_TRUE(fine);
  EXPECT_EQ(nlohmann::json::parse(fine->body)["result"], "success");
}

// 32 clients that send their bodies a byte at a time (each read gets a byte,
// so no read time-out ends them) do not keep the pool from answering
// another client at once.
TEST(PoolServer, SlowClientsDoNotStarveTheOthers) {
  RunningPool pool;
  std::atomic<bool> done{false};
  std::vector<std::thread> slow;
  for (int i = 0; i < 32; ++i) {
    slow.emplace_back([&] {
      httplib::Client client("127.0.0.1", pool.port());
      client.set_write_timeout(30);
      client.set_read_timeout(30);
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      (void)client.Post(
          "/burst?requestType=getMiningInfo", 1000,
          [&](size_t, size_t, httplib::DataSink& sink) {
            if (done || std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return sink.write("x", 1);
          },
          "text/plain");
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let them all connect
  httplib::Client client("127.0.0.1", pool.port());
  client.set_read_timeout(10);
  auto info = client.Get("/burst?requestType=getMiningInfo");
  done = true;
  for (auto& t : slow) t.join();
  ASSERT_TRUE(info) << httplib::to_string(info.error());
  EXPECT_EQ(info->status, 200);
}

// Certificate files that do not load make Bind fail with their names, before
// any port is taken; the Windows build, http only, says so instead.
#ifdef KYV_POOL_HTTP_ONLY
constexpr const char* kCertificateFailure = "this kyv-pool serves http only";
#else
constexpr const char* kCertificateFailure = "/nonexistent/cert.pem";
#endif

TEST(PoolServer, UnloadableCertificateFailsToBindWithTheFileNames) {
  PoolState state(PoolConfig{});
  PoolServer server(state, ServerTls{"/nonexistent/cert.pem", "/nonexistent/key.pem"});
  auto port = server.Bind("127.0.0.1", 0);
  ASSERT_FALSE(port.ok());
  EXPECT_NE(port.message().find(kCertificateFailure), std::string::npos) << port.message();
}

}  // namespace
}  // namespace kyv::pool
