// The tests' small clients of a real kestrate-server: the program started on
// a free loopback port with a folder of its own, a WebSocket client and an
// HTTP request, all with time limits, so that a fault fails a test instead of
// hanging it. The PostgreSQL tests and the load generator use them too.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <nlohmann/json.hpp>

namespace kxtest {

using namespace std::chrono_literals;

// kestrate-server as a child process. It listens on 127.0.0.1:0 and says
// where on its first line; its log goes to log_path().
class ServerProcess {
 public:
  // `args` come after --listen and --db (a file in `folder`, kept across
  // restarts, unless args name a --db of their own).
  ServerProcess(const std::string& program, const std::string& folder,
                std::vector<std::string> args = {});
  ~ServerProcess();  // SIGKILL if still running
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  unsigned short port() const { return port_; }
  int pid() const { return pid_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::string log_path() const { return log_; }
  std::string log() const;
  // Sends the signal and waits for the end; the exit status, or 128 + signal.
  int stop(int signal);

 private:
  int pid_ = -1;
  unsigned short port_ = 0;
  std::string log_;
};

struct HttpAnswer {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  nlohmann::json json() const { return nlohmann::json::parse(body); }
};

HttpAnswer http_request(unsigned short port, const std::string& method, const std::string& target,
                        const std::string& body = "",
                        const std::map<std::string, std::string>& headers = {});

// The game and key of a link from POST /api/games ("...#game=ID&key=KEY").
std::string link_game(const std::string& link);
std::string link_key(const std::string& link);

class WsClient {
 public:
  // Connects to /ws; throws on a refused upgrade (its status in the text).
  explicit WsClient(unsigned short port, const std::string& origin = "");
  ~WsClient();

  void send(const std::string& text);
  // The next frame, or none within the time (or when the socket closed).
  std::optional<nlohmann::json> receive(std::chrono::milliseconds within = 5s);
  // The next frame of this type, skipping others; none within the time.
  std::optional<nlohmann::json> receive_type(const std::string& type,
                                             std::chrono::milliseconds within = 5s);
  // Hello, then the welcome and the first state; returns the welcome.
  nlohmann::json join(const std::string& game, const std::optional<std::string>& key);
  bool closed() const { return closed_; }
  // The close code the server sent, once closed.
  int close_code() const { return close_code_; }
  void close();

 private:
  boost::asio::io_context io_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  bool reading_ = false;
  std::optional<nlohmann::json> ready_;
  bool closed_ = false;
  int close_code_ = 0;
};

}  // namespace kxtest
