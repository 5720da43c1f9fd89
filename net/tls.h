// The TLS side of the desktop's connections: OpenSSL through Asio, with the
// peer's certificate checked against the system's store and against the
// server's name.
#pragma once

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/error.hpp>
#include <string>

namespace net {

// A client context: TLS 1.2 or later, peers verified against the system's
// certificate store (or SSL_CERT_FILE and SSL_CERT_DIR, which OpenSSL reads
// when they are set).
boost::asio::ssl::context make_tls_context();

// Sets one connection up for `host`: the name sent for SNI (never an
// address) and the name or address its certificate must carry.
template <class SslStream>
bool prepare_tls(SslStream& stream, const std::string& host, std::string* why) {
  // OpenSSL's own check of the name, so that a mismatch is its verdict too.
  SSL* ssl = stream.native_handle();
  boost::system::error_code not_address;
  boost::asio::ip::make_address(host, not_address);
  const bool named = not_address ? SSL_set_tlsext_host_name(ssl, host.c_str()) &&
                                       SSL_set1_host(ssl, host.c_str())
                                 : X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str());
  if (!named) {
    *why = "cannot ask TLS for the name " + host;
    return false;
  }
  stream.set_verify_mode(boost::asio::ssl::verify_peer);
  return true;
}

// Why a handshake failed, in words: OpenSSL's own verdict on the
// certificate when that was the reason.
std::string describe_tls_failure(SSL* ssl, const boost::beast::error_code& error);

}  // namespace net
