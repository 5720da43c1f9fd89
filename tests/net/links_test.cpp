// Servers and links: what each text comes to, and the refusal of anything a
// page's own links never hold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/link.h"

namespace {

// Tables of texts go through net::parse_server and net::parse_link. An accepted text is compared
// part by part with what it should mean, and a refused one must give no value and a filled error.
// A link is compared through its server's url(), so the server's normal form, with lower-case
// host, default port left out and closing slash, holds for links too. The key mixes both cases, a
// digit, - and _, and its 43 characters are the length a link must carry.
const std::string kKey = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN-_0";  // 43 characters

struct GoodServer {
  std::string text;
  bool tls;
  // The host is held without the brackets of an IPv6 address and url() puts them back: "::1" here,
  // "[::1]" in the url.
  std::string host, port, path, url;
};

TEST(Servers, WhatEachAddressMeans) {
  // A missing port comes from the scheme, 443 for https and 80 for ws. The wss row shows the full
  // rewrite: the scheme becomes https, the explicit 443 is dropped and /kx gains its slash.
  const std::vector<GoodServer> cases = {
      {"http://127.0.0.1:8080", false, "127.0.0.1", "8080", "/", "http://127.0.0.1:8080/"},
      {"https://Example.ORG", true, "example.org", "443", "/", "https://example.org/"},
      {"wss://example.org:443/kx", true, "example.org", "443", "/kx/", "https://example.org/kx/"},
      {"ws://lan-box/", false, "lan-box", "80", "/", "http://lan-box/"},
      {"HTTP://[::1]:9000/a/", false, "::1", "9000", "/a/", "http://[::1]:9000/a/"},
  };
  for (const GoodServer& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const std::optional<net::Server> server = net::parse_server(c.text, &error);
    // Must be an ASSERT: the lines below dereference the result.
    ASSERT_TRUE(server) << error;
    EXPECT_EQ(server->tls, c.tls);
    EXPECT_EQ(server->host, c.host);
    EXPECT_EQ(server->port, c.port);
    EXPECT_EQ(server->path, c.path);
    EXPECT_EQ(server->url(), c.url);
  }
}

TEST(Servers, RefusesWhatIsNoServer) {
  // Ports 0 and 65536 lie just outside the range 1 to 65535.
  const std::vector<std::string> cases = {
      "",
      "example.org",
      "ftp://example.org/",
      "http://",
      "http://user@example.org/",
      "http://exa mple.org/",
      "http://example.org:0/",
      "http://example.org:65536/",
      "http://example.org:/",
      "http://example.org:80x/",
      "http://[::1/",
      "http://example.org/?q=1",
      "http://example.org/#game=K7M4QX",
      "http://example.org/a b",
      "http://example.org/a\r\nHost: evil",
  };
  for (const std::string& text : cases) {
    std::string error;
    EXPECT_FALSE(net::parse_server(text, &error)) << text;
    EXPECT_NE(error, "") << text;
  }
}

struct GoodLink {
  std::string text;
  std::string server, game;
  // Empty when the link names a game but carries no key, which is still a good link.
  std::optional<std::string> key;
};

TEST(Links, WhatEachLinkMeans) {
  // Fields may come in either order, an unknown one such as x=1 is passed over, and a lower-case
  // game is raised to capitals.
  const std::vector<GoodLink> cases = {
      {"http://127.0.0.1:8080/#game=K7M4QX&key=" + kKey, "http://127.0.0.1:8080/", "K7M4QX", kKey},
      {"https://example.org/#game=k7m4qx", "https://example.org/", "K7M4QX", std::nullopt},
      // The page's folder is the base, as the browser resolves the socket's address.
      {"https://example.org/kx/index.html#key=" + kKey + "&game=K7M4QX&x=1",
       "https://example.org/kx/", "K7M4QX", kKey},
      {"kestrate:https://example.org/#game=K7M4QX&key=" + kKey, "https://example.org/", "K7M4QX",
       kKey},
      {"KESTRATE:http://lan-box:8080/#game=23456Z", "http://lan-box:8080/", "23456Z", std::nullopt},
  };
  for (const GoodLink& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const std::optional<net::Link> link = net::parse_link(c.text, &error);
    ASSERT_TRUE(link) << error;
    EXPECT_EQ(link->server.url(), c.server);
    EXPECT_EQ(link->game, c.game);
    EXPECT_EQ(link->key, c.key);
  }
  std::string error;
  const std::optional<net::Link> round_trip =
      net::parse_link("kestrate:http://h:81/p/#game=K7M4QX&key=" + kKey, &error);
  ASSERT_TRUE(round_trip);
  // The kestrate: prefix is gone, while port 81 stays because it is not the default for http.
  EXPECT_EQ(round_trip->url(), "http://h:81/p/#game=K7M4QX&key=" + kKey);
}

TEST(Links, RefusesWhatNoPageHandsOut) {
  // Near misses: a game of five or seven characters, a key made 44 long by "=", and a field given
  // twice, even with the same value.
  const std::vector<std::string> cases = {
      "http://example.org/",
      "http://example.org/#key=" + kKey,
      "http://example.org/#game=K7M4Q",
      "http://example.org/#game=K7M4QXX",
      "http://example.org/#game=K7M4Q0",  // no 0, O, 1, I or L
      "http://example.org/#game=K7M4QX&game=K7M4QX",
      "http://example.org/#game=K7M4QX&key=short",
      "http://example.org/#game=K7M4QX&key=" + kKey + "=",
      "http://example.org/#game=K7M4QX&key=" + kKey + "&key=" + kKey,
      "kestrate:--help",
      "kestrate:file:///etc/passwd#game=K7M4QX",
  };
  for (const std::string& text : cases) {
    std::string error;
    EXPECT_FALSE(net::parse_link(text, &error)) << text;
    EXPECT_NE(error, "") << text;
  }
}

}  // namespace
