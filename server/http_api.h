// The HTTP API (docs/PROTOCOL.md): a request in, a JSON answer out. Nothing
// here touches a socket; the HTTP session reads and writes.
#pragma once

#include <string>
#include <string_view>

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "server/hub.h"
#include "server/limits.h"

namespace server {

namespace http = boost::beast::http;
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

constexpr std::size_t kMaxBodyBytes = 4096;

bool is_api(std::string_view target);
// base: the public address that the links start with ("http://host:port/").
Response api_response(Hub& hub, const Request& req, const std::string& peer,
                      const std::string& base, Clock::time_point now);
// A JSON error answer {"error": text}.
Response error_response(http::status status, const std::string& text, unsigned version,
                        bool keep_alive);
// The headers every answer carries.
void set_common_headers(http::response_header<>& h);

}  // namespace server
