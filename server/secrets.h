// Keys, table IDs and hashes, from the system's random source and OpenSSL's
// libcrypto.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

// 32 random bytes as base64url without padding (43 characters).
std::string new_key();
// Six characters from an alphabet without look-alikes (no 0/O, 1/I/L).
std::string new_table_id();
// An ID as a person may type it (any case), in its capitals; none if it is not one.
std::optional<std::string> normal_table_id(std::string_view text);
// A fair coin.
bool random_coin();
// Hexadecimal SHA-256 of the text.
std::string sha256_hex(std::string_view text);

}  // namespace server
