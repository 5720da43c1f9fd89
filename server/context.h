// What every connection of one server shares: the hub, the limits, the web
// folder, the public address, the count of sockets by address and the open
// WebSocket sessions (to close them on shutdown). All of it lives on the one
// io thread, so none of it needs a lock.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <unordered_set>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include "server/hub.h"
#include "server/limits.h"

namespace server {

// An open connection, told to end when the server stops.
class Connection {
 public:
  virtual ~Connection() = default;
  virtual void stop() = 0;
};

struct Context {
  boost::asio::io_context& io;
  Hub& hub;
  LogLine log;
  Limits limits;
  std::filesystem::path web_root;  // canonical; empty: no static files
  std::string public_url;          // --public-url with a final '/', or empty
  std::string listen_url;          // http://HOST:PORT/ of --listen (https:// with TLS)

  std::map<std::string, int> sockets_by_address;
  std::unordered_set<Connection*> connections;
  bool stopping = false;
  boost::asio::ssl::context* tls = nullptr;  // set: every connection speaks TLS first
};

}  // namespace server
