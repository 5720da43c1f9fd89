// The server's TLS context (server/tls.h).
#include "server/tls.h"

#include <openssl/ssl.h>

#include <stdexcept>

namespace server {

namespace ssl = boost::asio::ssl;

std::unique_ptr<ssl::context> tls_context(const std::string& cert_file,
                                          const std::string& key_file) {
  auto ctx = std::make_unique<ssl::context>(ssl::context::tls_server);
  // tls_server by itself is not bound to one version, so the older ones are switched off one by
  // one. single_dh_use makes a new key for each DH exchange.
  ctx->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                   ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 |
                   ssl::context::single_dh_use);
  boost::system::error_code ec;
  // The server's own certificate must come first in the file, followed by its intermediates.
  ctx->use_certificate_chain_file(cert_file, ec);
  if (ec)
    throw std::runtime_error("cannot use '" + cert_file + "' as a certificate: " + ec.message());
  ctx->use_private_key_file(key_file, ssl::context::pem, ec);
  if (ec)
    throw std::runtime_error("cannot use '" + key_file + "' as a private key: " + ec.message());
  // Stops a mismatched pair here, before any handshake; ctx frees the context on a throw.
  if (SSL_CTX_check_private_key(ctx->native_handle()) != 1)
    throw std::runtime_error("the key in '" + key_file + "' is not the certificate's");
  return ctx;
}

}  // namespace server
