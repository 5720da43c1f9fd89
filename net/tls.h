// The TLS side of the desktop's connections: OpenSSL through Asio, with the
// peer's certificate checked against the system's store and against the
// server's name.
#pragma once

#include <openssl/ssl.h>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/error.hpp>
#include <string>

namespace net {

// A client context: TLS 1.2 or later, peers verified against the system's
// certificate store (or SSL_CERT_FILE and SSL_CERT_DIR, which OpenSSL reads
// when they are set).
boost::asio::ssl::context MakeTlsContext();

// Sets one connection up for `host`: the name sent for SNI (never an
// address) and the name or address its certificate must carry.
template <class SslStream>
bool PrepareTls(SslStream& stream, const std::string& host, std::string* why) {
  boost::system::error_code not_address;
  boost::asio::ip::make_address(host, not_address);
  if (not_address && !SSL_set_tlsext_host_name(stream.native_handle(), host.c_str())) {
    *why = "cannot name " + host + " for TLS";
    return false;
  }
  stream.set_verify_mode(boost::asio::ssl::verify_peer);
  stream.set_verify_callback(boost::asio::ssl::host_name_verification(host));
  return true;
}

// Why a handshake failed, in words: OpenSSL's own verdict on the
// certificate when that was the reason.
std::string DescribeTlsFailure(SSL* ssl, const boost::beast::error_code& error);

}  // namespace net
