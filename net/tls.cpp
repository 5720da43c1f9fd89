// The one TLS context of the desktop's connections.

#include "net/tls.h"

#include <openssl/err.h>
#include <openssl/x509.h>

#include <boost/asio/ssl/error.hpp>

namespace net {

boost::asio::ssl::context make_tls_context() {
  boost::asio::ssl::context context(boost::asio::ssl::context::tls_client);
  context.set_options(boost::asio::ssl::context::no_sslv2 | boost::asio::ssl::context::no_sslv3 |
                      boost::asio::ssl::context::no_tlsv1 | boost::asio::ssl::context::no_tlsv1_1);
  context.set_default_verify_paths();
  context.set_verify_mode(boost::asio::ssl::verify_peer);
  return context;
}

std::string describe_tls_failure(SSL* ssl, const boost::beast::error_code& error) {
  const long verdict = ssl ? SSL_get_verify_result(ssl) : X509_V_OK;
  if (verdict != X509_V_OK) {
    return std::string("its certificate is not accepted (") +
           X509_verify_cert_error_string(verdict) + ")";
  }
  // What a plain HTTP server's answer looks like to a TLS handshake.
  if (error.category() == boost::asio::error::get_ssl_category() &&
      ERR_GET_REASON(error.value()) == SSL_R_WRONG_VERSION_NUMBER) {
    return "it does not answer in TLS (an http:// server?)";
  }
  return error.message();
}

}  // namespace net
