#include "kyv/pool/pool_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <thread>

namespace kyv::pool {
namespace {

TEST(PoolServer, ServesMiningInfoSubmissionsAndStatus) {
  PoolConfig config;
  config.base_target = 1000;
  config.target_deadline = UINT64_MAX;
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
