// The server's command line, decoded once into typed values.
#pragma once

#include <string>

#include "server/limits.h"

namespace server {

struct ServerOptions {
  std::string listen_host = "127.0.0.1";
  unsigned short listen_port = 8080;
  std::string db;                 // a store URL; empty: the default file
  std::string web;                // empty: the default folder
  std::string public_url;         // empty: the --listen address
  std::string tls_cert, tls_key;  // both or neither: https and wss directly
  Limits limits;
};

struct ServerCommandLine {
  enum class Action { Serve, Help, Version, Error } action = Action::Serve;
  ServerOptions options;
  std::string error;  // for Error: one line, naming the word at fault
};

ServerCommandLine parse_server_command_line(int argc, const char* const* argv);
std::string server_usage(const std::string& program);
std::string server_version_line();

// sqlite: a file under $XDG_DATA_HOME/kestrate/ ($HOME/.local/share when unset).
std::string default_db_url();

}  // namespace server
