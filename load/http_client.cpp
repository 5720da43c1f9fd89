// The API client of the load tool (load/http_client.h).
#include "load/http_client.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

namespace load {

namespace http = boost::beast::http;

std::optional<Url> parse_url(const std::string& text) {
  const std::string scheme = "http://";
  if (text.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
  std::string rest = text.substr(scheme.size());
  rest = rest.substr(0, rest.find('/'));
  auto colon = rest.rfind(':');
  Url url{rest.substr(0, colon), colon == std::string::npos ? "80" : rest.substr(colon + 1)};
  if (url.host.empty() || url.port.empty()) return std::nullopt;
  return url;
}

HttpClient::HttpClient(const Url& url) : url_(url) {
  endpoints_ = boost::asio::ip::tcp::resolver(io_).resolve(url.host, url.port);
}

Answer HttpClient::request(http::verb verb, const std::string& target, const std::string& body) {
  try {
    return once(verb, target, body);
  } catch (const boost::system::system_error&) {
    stream_.reset();
    return once(verb, target, body);
  }
}

Answer HttpClient::once(http::verb verb, const std::string& target, const std::string& body) {
  if (!stream_) {
    stream_.emplace(io_);
    stream_->connect(endpoints_);
  }
  http::request<http::string_body> req{verb, target, 11};
  req.set(http::field::host, url_.host);
  req.set(http::field::origin, url_.origin());
  if (!body.empty()) req.set(http::field::content_type, "application/json");
  req.body() = body;
  req.prepare_payload();
  http::write(*stream_, req);
  boost::beast::flat_buffer buffer;
  http::response<http::string_body> res;
  http::read(*stream_, buffer, res);
  if (!res.keep_alive()) stream_.reset();
  return {static_cast<int>(res.result_int()), res.body()};
}

}  // namespace load
