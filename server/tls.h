// --tls-cert and --tls-key: the TLS context the server speaks https and wss
// with, straight to the players, when no proxy in front ends TLS for it.
#pragma once

#include <memory>
#include <string>

#include <boost/asio/ssl/context.hpp>

namespace server {

// TLS 1.2 and newer, with the certificate chain and private key of these PEM
// files; throws std::runtime_error with one line naming the file at fault.
std::unique_ptr<boost::asio::ssl::context> tls_context(const std::string& cert_file,
                                                       const std::string& key_file);

}  // namespace server
