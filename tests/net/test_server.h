// A small WebSocket server on 127.0.0.1 for the client's tests, over plain
// TCP or TLS: it answers each text frame with the same text, and it can be
// stopped and started again on its port, as a server restarts.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <memory>
#include <thread>
#include <vector>

namespace kx_test {

class EchoServer {
 public:
  // With `tls`, every socket is TLS with that context's certificate.
  explicit EchoServer(boost::asio::ssl::context* tls = nullptr) : tls_(tls) {}
  ~EchoServer() { stop(); }

  // Listens on `port` (0: any free one) and serves on a thread of its own.
  void start(unsigned short port = 0);
  // Closes the listener and every socket, and joins the thread.
  void stop();
  unsigned short port() const { return port_; }

 private:
  void accept();

  boost::asio::ssl::context* tls_;
  std::unique_ptr<boost::asio::io_context> io_;
  std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor_;
  std::vector<std::shared_ptr<void>> sessions_;
  std::thread thread_;
  unsigned short port_ = 0;
};

}  // namespace kx_test
