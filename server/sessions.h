// The server's connections, in the shape of Boost.Beast's own server
// examples: a listener that accepts, one HTTP session per connection (a
// bounded request, a time limit on its headers), which hands a WebSocket
// upgrade to a WebSocket session. The tables never see any of them: a
// WebSocket session is a Client of the hub.
#pragma once

#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include "server/context.h"

namespace server {

// Starts accepting on `endpoint`; throws boost::system::system_error (with
// the endpoint in its text) if it cannot listen there.
void listen(Context& ctx, const boost::asio::ip::tcp::endpoint& endpoint,
            boost::asio::ip::tcp::endpoint* bound);
// Stops accepting and tells every WebSocket that the server is going away.
void stop_serving(Context& ctx);

// One connection's HTTP side; `peer` is its address, counted in the context
// while the connection lives.
void start_http_session(Context& ctx, boost::asio::ip::tcp::socket socket);

// What a peer's limits are counted against: an IPv4 address, or the /64 an
// IPv6 address is in (one host is given a whole /64 and picks addresses in it
// at will).
std::string address_key(boost::asio::ip::address a);

}  // namespace server
