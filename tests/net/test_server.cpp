// The echo server's sessions: accept, the WebSocket handshake, then each
// text frame back.

#include "tests/net/test_server.h"

#include <type_traits>

namespace kx_test {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Accepts connections on one background thread and gives each a session that echoes text. A
// session runs as a chain of callbacks: TLS handshake if there is one, WebSocket accept, then read
// and write in turn until an error ends it. Pending callbacks hold a shared pointer to their
// session, so it outlives them. The server also lists its sessions, so that stop() can close their
// sockets.
template <class Ws>
class Session : public std::enable_shared_from_this<Session<Ws>> {
 public:
  template <class... Args>
  explicit Session(Args&&... args) : ws_(std::forward<Args>(args)...) {}

  void begin() {
    auto self = this->shared_from_this();
    if constexpr (!std::is_same_v<typename Ws::next_layer_type, beast::tcp_stream>) {
      ws_.next_layer().async_handshake(asio::ssl::stream_base::server,
                                       [self](beast::error_code error) {
                                         if (!error) self->upgrade();
                                       });
    } else {
      upgrade();
    }
  }

  // Cuts the TCP connection itself, with no WebSocket close frame and no TLS goodbye, so the
  // client sees a lost server.
  void close() { beast::get_lowest_layer(ws_).close(); }

 private:
  void upgrade() {
    auto self = this->shared_from_this();
    ws_.async_accept([self](beast::error_code error) {
      if (!error) self->read();
    });
  }

  void read() {
    auto self = this->shared_from_this();
    ws_.async_read(buffer_, [self](beast::error_code error, std::size_t) {
      if (error) return;
      // Kept in the member because async_write only refers to the bytes, which must last until it
      // completes.
      self->text_ = beast::buffers_to_string(self->buffer_.data());
      self->buffer_.consume(self->buffer_.size());
      self->ws_.text(true);
      self->ws_.async_write(asio::buffer(self->text_), [self](beast::error_code e, std::size_t) {
        // The next read waits for the write to finish, so text_ is never overwritten while being
        // sent.
        if (!e) self->read();
      });
    });
  }

  Ws ws_;
  beast::flat_buffer buffer_;
  std::string text_;
};

using Plain = Session<websocket::stream<beast::tcp_stream>>;
using Secure = Session<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>;

}  // namespace

void EchoServer::start(unsigned short port) {
  io_ = std::make_unique<asio::io_context>();
  acceptor_ = std::make_unique<tcp::acceptor>(*io_);
  const tcp::endpoint at(asio::ip::make_address("127.0.0.1"), port);
  acceptor_->open(at.protocol());
  // Lets a restart bind the same port while old connections still linger in the system.
  acceptor_->set_option(asio::socket_base::reuse_address(true));
  acceptor_->bind(at);
  acceptor_->listen();
  port_ = acceptor_->local_endpoint().port();
  // Queued before the thread starts: run() returns at once when there is no work.
  accept();
  thread_ = std::thread([this] { io_->run(); });
}

void EchoServer::accept() {
  acceptor_->async_accept([this](beast::error_code error, tcp::socket socket) {
    if (error) return;
    if (tls_) {
      auto session = std::make_shared<Secure>(std::move(socket), *tls_);
      sessions_.push_back(session);
      session->begin();
    } else {
      auto session = std::make_shared<Plain>(std::move(socket));
      sessions_.push_back(session);
      session->begin();
    }
    accept();
  });
}

void EchoServer::stop() {
  if (!io_) return;
  // Posted so that the acceptor and sessions are touched on the thread that uses them.
  asio::post(*io_, [this] {
    acceptor_->close();
    for (auto& session : sessions_) {
      if (tls_) {
        std::static_pointer_cast<Secure>(session)->close();
      } else {
        std::static_pointer_cast<Plain>(session)->close();
      }
    }
    sessions_.clear();
    io_->stop();
  });
  thread_.join();
  // The acceptor refers to the context, so it goes first, and both only after the thread has
  // ended.
  acceptor_.reset();
  io_.reset();
}

}  // namespace kx_test
