// The mining URL: its parts, the ports it takes, and its shown form.
#include "kyv/settings/url.h"

#include <gtest/gtest.h>

namespace kyv::settings {
namespace {

TEST(Url, SplitsIntoItsParts) {
  struct Case {
    const char* text;
    const char* scheme;
    const char* user;
    const char* password;  // nullptr: none
    const char* host;
    std::uint16_t port;
    const char* rest;
  } cases[] = {
      {"http://localhost:3332", "http", "", nullptr, "localhost", 3332, ""},
      {"HTTPS://Pool.Example/burst/?x#y", "https", "", nullptr, "Pool.Example", 0, "/burst/?x#y"},
      {"http://miner:s3cr:t@pool:8124/p", "http", "miner", "s3cr:t", "pool", 8124, "/p"},
      {"http://a@b@pool", "http", "a@b", nullptr, "pool", 0, ""},
      {"http://u:@pool", "http", "u", "", "pool", 0, ""},
      {"http://[::1]:3332", "http", "", nullptr, "[::1]", 3332, ""},
      {"http://[::1]", "http", "", nullptr, "[::1]", 0, ""},
      {"http://pool:", "http", "", nullptr, "pool", 0, ""},
      {"http://pool:03332", "http", "", nullptr, "pool", 3332, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<Url> url = ParseUrl(c.text);
    ASSERT_TRUE(url.ok()) << url.message();
    EXPECT_EQ(url->scheme, c.scheme);
    EXPECT_EQ(url->user, c.user);
    EXPECT_EQ(url->password.has_value(), c.password != nullptr);
    if (c.password != nullptr && url->password) {
      EXPECT_EQ(*url->password, c.password);
    }
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->rest, c.rest);
  }
}

// Ports just inside, at and beyond 1 and 65535, and ones that are no number:
// refused with the port named, and never the password.
TEST(Url, TakesOnlyPortsFromOneTo65535) {
  struct Case {
    const char* text;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {"http://h:0", "pool URL http://h:0: port 0 is outside 1 to 65535"},
      {"http://h:1", nullptr},
      {"http://h:2", nullptr},
      {"http://h:65534", nullptr},
      {"http://h:65535", nullptr},
      {"http://h:65536", "pool URL http://h:65536: port 65536 is outside 1 to 65535"},
      {"http://h:70000/x", "pool URL http://h:70000/x: port 70000 is outside 1 to 65535"},
      {"http://h:99999999999", "pool URL http://h:99999999999: port 99999999999 is outside 1 to 65535"},
      {"http://h:000000000000000000000065535", nullptr},
      {"http://h:-1", "pool URL http://h:-1: port \"-1\" is not a number"},
      {"http://h:80a", "pool URL http://h:80a: port \"80a\" is not a number"},
      {"http://h: 80", "pool URL http://h: 80: port \" 80\" is not a number"},
      {"http://u:pw@h:x", "pool URL http://u:***@h:x: port \"x\" is not a number"},
      {"http://[::1]:x", "pool URL http://[::1]:x: port \"x\" is not a number"},
      {"localhost:3332", "pool URL localhost:3332: must start with http:// or https://"},
      {"ftp://u:pw@h", "pool URL ftp://u:***@h: only http:// and https:// are supported"},
      {"http://u:pw@:80", "pool URL http://u:***@:80: no host"},
      {"http:///path", "pool URL http:///path: no host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<Url> url = ParseUrl(c.text);
    EXPECT_EQ(url.ok(), c.error == nullptr) << url.message();
    if (c.error != nullptr) {
      EXPECT_EQ(url.message(), c.error);
    }
    // BadPort agrees with ParseUrl about the port and names it as written.
    const bool portRefused = c.error != nullptr && std::string_view(c.error).find(": port ") != std::string_view::npos;
    EXPECT_EQ(BadPort(c.text).has_value(), portRefused);
  }
  EXPECT_EQ(BadPort("http://h:99999999999"), "99999999999");
  EXPECT_EQ(BadPort("http://u:pw@h:8a/x"), "8a");
}

TEST(Url, ShowsThePasswordAsStars) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://miner:secret@pool:8124/p?q=1", "http://miner:***@pool:8124/p?q=1"},
      {"http://miner@pool", "http://miner@pool"},
      {"http://pool:8124", "http://pool:8124"},
      {"http://a:b:c@pool", "http://a:***@pool"},
      {"http://a:p@ss@pool", "http://a:***@pool"},
      {"http://pool/path@x:y", "http://pool/path@x:y"},
      {"user:secret@pool:1", "user:***@pool:1"},
      {"http://u:@pool", "http://u:***@pool"},
      {"", ""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(ShownUrl(text), shown) << text;
}

TEST(Url, StarsStandForTheOriginalPassword) {
  const std::string original = "http://miner:secret@pool:8124";
  EXPECT_EQ(UnshownPassword(ShownUrl(original), original), original);
  EXPECT_EQ(UnshownPassword("http://miner:***@other:1/x", original), "http://miner:secret@other:1/x");
  EXPECT_EQ(UnshownPassword("http://miner:new@pool:8124", original), "http://miner:new@pool:8124");
  EXPECT_EQ(UnshownPassword("http://miner:***@pool", "http://pool"), "http://miner:***@pool");
  EXPECT_EQ(UnshownPassword("http://pool", original), "http://pool");
}

}  // namespace
}  // namespace kyv::settings
