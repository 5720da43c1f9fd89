// What a failed step of a connection says, in one line that names the
// server: the same words for the table's creation and for its socket.
#pragma once

#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <string>

#include "net/link.h"

namespace net {

constexpr const char* kUserAgent = "kestrate";

std::string not_found(const Server& server, const boost::beast::error_code& error);
std::string unreachable(const Server& server, const boost::beast::error_code& error);
std::string not_secure(const Server& server, const std::string& why);
// The socket's upgrade was refused (an HTTP answer other than 101, or none).
std::string refused(const Server& server,
                    const boost::beast::http::response<boost::beast::http::string_body>& answer,
                    const boost::beast::error_code& error);
std::string dropped(const Server& server, const boost::beast::error_code& error,
                    const boost::beast::websocket::close_reason& reason);

}  // namespace net
