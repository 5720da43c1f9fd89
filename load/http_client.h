// A plain HTTP/1.1 client on one kept-alive connection (Beast, blocking), for
// the API calls around a load run: creating tables and reading their records.
#pragma once

#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/verb.hpp>

namespace load {

// http://HOST:PORT/ (the path is ignored); https is not spoken by the load tool.
struct Url {
  std::string host, port;
  std::string origin() const { return "http://" + host + ":" + port; }
};
std::optional<Url> parse_url(const std::string& text);

struct Answer {
  int status = 0;
  std::string body;
};

class HttpClient {
 public:
  explicit HttpClient(const Url& url);
  // Once more on a fresh connection when the kept one was closed; throws
  // boost::system::system_error when the server cannot be reached.
  Answer request(boost::beast::http::verb verb, const std::string& target,
                 const std::string& body = "");

 private:
  Answer once(boost::beast::http::verb verb, const std::string& target, const std::string& body);
  Url url_;
  boost::asio::io_context io_;
  boost::asio::ip::tcp::resolver::results_type endpoints_;
  std::optional<boost::beast::tcp_stream> stream_;
};

}  // namespace load
