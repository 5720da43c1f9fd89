// The browser build's files, only from the web folder: the path a request
// names is decoded once and checked before any file is opened.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <boost/beast/http/file_body.hpp>
#include <boost/beast/http/message.hpp>

#include "server/http_api.h"

namespace server {

using FileResponse = http::response<http::file_body>;

// The file inside root that a request's target names ("/" is index.html), or
// none: a bad escape, a "." or ".." segment, a NUL, a backslash, or a path that
// leaves root (also through a link).
std::optional<std::filesystem::path> file_for_target(const std::filesystem::path& root,
                                                     std::string_view target);
std::string content_type_of(const std::filesystem::path& file);

// The answer for a GET or HEAD of a static file: the file (its brotli or gzip
// copy beside it when the request accepts that), a 304 when the client's copy
// is current, or an error. Exactly one of the two is set.
struct StaticAnswer {
  std::optional<FileResponse> file;
  std::optional<Response> other;
};
StaticAnswer static_response(const std::filesystem::path& root, const Request& req);

}  // namespace server
