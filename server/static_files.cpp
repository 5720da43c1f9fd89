// Static files: the checked path, the type, the precompressed copies and the
// caching headers. The names are not content-hashed, so every answer may be
// kept but must be revalidated (no-cache with an ETag): a page and its
// service worker asking for the same file cost one transfer and a 304.
#include "server/static_files.h"

#include <sys/stat.h>

#include <boost/beast/http/field.hpp>

namespace server {

namespace fs = std::filesystem;

namespace {

// Gives 0 to 15, or -1 for a character that is no hex digit; PercentDecoded takes the -1 as a
// malformed escape.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes in one pass and never looks again at a byte it produced, so "%252e" becomes the text
// "%2e" and not a dot. A '+' stays a plus.
std::optional<std::string> PercentDecoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); i++) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Both digits must exist: "%4" has size 2, and 0 + 2 >= 2 refuses it; "%41" has size 3 and
    // gives 4 * 16 + 1 = 65, 'A'.
    if (i + 2 >= s.size()) return std::nullopt;
    const int hi = HexDigit(s[i + 1]);
    const int lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    // Skips the two digits; the loop's own step passes the '%'.
    i += 2;
  }
  return out;
}

// Accept-Encoding allows `name` (listed with a quality above 0, or by "*").
bool Accepts(std::string_view header, std::string_view name) {
  // Remembered rather than returned, because an entry naming the encoding outranks the star
  // wherever it stands: "*, br;q=0" refuses br.
  bool star = false;
  std::size_t start = 0;
  // After the last part start is size + 1, which ends the loop. An empty header gives one empty
  // part, matches nothing and returns false.
  while (start <= header.size()) {
    std::size_t end = header.find(',', start);
    if (end == std::string_view::npos) end = header.size();
    std::string_view part = header.substr(start, end - start);
    start = end + 1;
    const std::size_t semi = part.find(';');
    std::string_view token = part.substr(0, semi);
    while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
    while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
    bool zero = false;
    if (semi != std::string_view::npos) {
      const std::string_view params = part.substr(semi + 1);
      const std::size_t q = params.find("q=");
      if (q != std::string_view::npos) {
        const std::string_view v = params.substr(q + 2);
        // Zero means a leading 0 with no digit 1 to 9 after it: "0" and "0.000" refuse the
        // encoding, "0.5" allows it.
        zero = v.rfind("0", 0) == 0 && v.find_first_of("123456789") == std::string_view::npos;
      }
    }
    if (token.size() == name.size() &&
        std::equal(token.begin(), token.end(), name.begin(),
                   [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return !zero;
    if (token == "*") star = !zero;
  }
  return star;
}

// The real place of p (links followed) if it is a regular file inside root.
std::optional<fs::path> InRoot(const fs::path& root, const fs::path& p) {
  std::error_code ec;
  // canonical fails when nothing exists at p, so a missing file and a missing precompressed copy
  // both end here as "none".
  const fs::path real = fs::canonical(p, ec);
  if (ec || !fs::is_regular_file(real, ec)) return std::nullopt;
  // Compares whole path components, not characters, so a root of /srv/web does not match
  // /srv/web2/a. Since real is canonical, root must be given in canonical form too, or nothing
  // matches.
  const auto mismatch = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  if (mismatch.first != root.end()) return std::nullopt;
  return real;
}

// A strong validator from the size and the modification time of the file sent.
std::string ETagOf(const fs::path& p) {
  struct stat st {};
  // An empty tag, when the file cannot be read, keeps static_response from answering 304.
  // Otherwise 1200 bytes changed at second 5, nanosecond 7 give "1200-5.7", with the quotes as
  // part of the value.
  if (::stat(p.c_str(), &st) != 0) return {};
  return "\"" + std::to_string(st.st_size) + "-" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + "\"";
}

}  // namespace

std::optional<fs::path> file_for_target(const fs::path& root, std::string_view target) {
  // Cut before decoding, so an escaped question mark (%3F) stays part of the file name.
  std::string_view raw = target.substr(0, target.find_first_of("?#"));
  if (raw.empty() || raw.front() != '/') return std::nullopt;
  const std::optional<std::string> decoded = PercentDecoded(raw);
  if (!decoded || decoded->find('\0') != std::string::npos ||
      decoded->find('\\') != std::string::npos)
    return std::nullopt;
  std::string path = *decoded;
  // The path holds at least its leading slash here, so back() is valid. "/docs/" becomes
  // "/docs/index.html"; "/docs" naming a folder is refused later, as no regular file.
  if (path.back() == '/') path += "index.html";
  // Every segment must be a plain name: no "", ".", "..".
  fs::path relative;
  // Starts past the leading slash. The split runs on decoded text, so "%2F" separates segments
  // like a plain slash and "/a%2F..%2Fb" is refused for its "..".
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    relative /= segment;
    start = end + 1;
  }
  // Links are followed, then the place they lead to must still be in root.
  return InRoot(root, root / relative);
}

// Looks at the last extension only and with exact case; whatever the table lacks is sent as plain
// bytes.
std::string content_type_of(const fs::path& file) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},
      {".woff2", "font/woff2"},
  };
  const std::string ext = file.extension().string();
  for (const auto& [e, type] : kTypes)
    if (ext == e) return type;
  return "application/octet-stream";
}

StaticAnswer static_response(const fs::path& root, const Request& req) {
  StaticAnswer a;
  // Only fills a.other; each caller must return right after it.
  const auto fail = [&](http::status s, const char* text) {
    a.other = error_response(s, text, req.version(), req.keep_alive());
  };
  if (req.method() != http::verb::get && req.method() != http::verb::head) {
    fail(http::status::method_not_allowed, "files take GET or HEAD");

    a.other->set(http::field::allow, "GET, HEAD");
    return a;
  }
  if (root.empty()) {
    fail(http::status::not_found, "this server has no web folder");
    return a;
  }
  const std::optional<fs::path> file = file_for_target(root, req.target());
  if (!file) {
    fail(http::status::not_found, "no such file");
    return a;
  }

  // The precompressed copy, when the request takes it; the original otherwise.
  fs::path sent = *file;
  // Stays null while the original is what will be sent.
  const char* encoding = nullptr;
  const std::string_view accepted = req[http::field::accept_encoding];
  // This order decides, not the client's quality values: brotli wins whenever both are accepted
  // and present.
  for (const auto& [ext, name] : {std::pair{".br", "br"}, std::pair{".gz", "gzip"}}) {
    fs::path copy = *file;
    // Appends to the whole name, so app.js looks for app.js.br.
    copy += ext;
    if (!Accepts(accepted, name)) continue;
    // The copy is checked like the original, since it may itself be a link that leads out of root.
    if (const std::optional<fs::path> real = InRoot(root, copy)) {
      sent = *real;
      encoding = name;
      break;
    }
  }
  // Taken from the file really sent, so the tag follows the chosen copy and not the original.
  const std::string etag = ETagOf(sent);

  // Built once and shared by the 304, HEAD and GET answers below.
  http::response_header<> h;
  set_common_headers(h);
  // The type comes from the original name; that of app.js.br would be application/octet-stream.
  h.set(http::field::content_type, content_type_of(*file));
  h.set(http::field::cache_control, "no-cache");
  h.set(http::field::vary, "Accept-Encoding");
  h.set(http::field::etag, etag);
  if (encoding) h.set(http::field::content_encoding, encoding);
  h.set("Content-Security-Policy",
        "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' "
        "'unsafe-inline'; img-src 'self' data: blob:; connect-src 'self'; worker-src 'self' "
        "blob:; object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");

  if (!etag.empty() && req[http::field::if_none_match] == etag) {
    Response res{http::status::not_modified, req.version()};
    res.base() = h;
    // Assigning the base replaced the status with the one in h, so it is set again; keep_alive
    // also comes after, because it may write a header field.
    res.result(http::status::not_modified);
    res.keep_alive(req.keep_alive());
    a.other = std::move(res);
    return a;
  }

  if (req.method() == http::verb::head) {
    std::error_code size_error;
    Response res{http::status::ok, req.version()};
    res.base() = h;
    res.result(http::status::ok);
    // A HEAD answer states the length of the file a GET would send, while its own body stays
    // empty.
    res.content_length(fs::file_size(sent, size_error));
    res.keep_alive(req.keep_alive());
    a.other = std::move(res);
    return a;
  }
  boost::beast::error_code ec;
  http::file_body::value_type body;
  body.open(sent.c_str(), boost::beast::file_mode::scan, ec);
  if (ec) {
    fail(http::status::not_found, "no such file");
    return a;
  }
  // Read before the body is moved into the response.
  const auto size = body.size();
  FileResponse res{std::piecewise_construct, std::make_tuple(std::move(body)),
                   std::make_tuple(http::status::ok, req.version())};
  // Copies the fields alone, leaving the status and version given to the constructor.
  for (const auto& field : h) res.set(field.name_string(), field.value());
  res.content_length(size);
  res.keep_alive(req.keep_alive());
  a.file = std::move(res);
  return a;
}

}  // namespace server
