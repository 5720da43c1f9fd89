// The addresses of online play, read once where they come in (the command
// line, a kestrate: link): a server's base address, and the host, invite and
// watch links on it (BASE/#game=ID&key=KEY, the key only in the fragment).
#pragma once

#include <optional>
#include <string>

namespace net {

// A server's base address: where its page, its API and its socket are.
struct Server {
  bool tls = false;  // https (wss for the socket); else http (ws)
  std::string host;  // a name, an IPv4 address, or an IPv6 address without brackets
  std::string port;  // always given: 80 or 443 when the address left it out
  std::string path;  // the base path, starting and ending with '/'

  // "https://example.org/" (the port only when it is not the scheme's own).
  std::string url() const;
  // The HTTP Host header's value.
  std::string host_header() const;
};

// A seat's link, or a watcher's (no key).
struct Link {
  Server server;
  std::string game;                // six characters, in capitals
  std::optional<std::string> key;  // 43 characters of base64url

  // The link as the page takes it (without a "kestrate:" in front).
  std::string url() const;
};

// The scheme a desktop registers for links that open the desktop program:
// "kestrate:" followed by a page's link.
constexpr const char* kLinkScheme = "kestrate:";

// Whether `text` is a kestrate: link (the scheme in any case).
bool has_link_scheme(const std::string& text);

// A server given as http://, https://, ws:// or wss:// with an optional port
// and path and nothing after them (no query, no fragment, no user).
std::optional<Server> parse_server(const std::string& text, std::string* error);

// A host, invite or watch link, or one of those behind "kestrate:".
std::optional<Link> parse_link(const std::string& text, std::string* error);

}  // namespace net
