// kestrate-server speaking TLS itself (--tls-cert, --tls-key): https and wss
// with a certificate the client checks, and the options' errors.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
namespace net = boost::asio;
namespace ssl = net::ssl;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using nlohmann::json;

// A folder with a self-signed certificate for 127.0.0.1 and its key, and
// another key that is not the certificate's.
class Certificates {
 public:
  Certificates() {
    char name[] = "/tmp/kestrate-tls.XXXXXX";
    // mkdtemp writes the real name over the X's, so it needs a writable array and not a string
    // literal.
    dir = mkdtemp(name);
    // The address must be in subjectAltName, as the check of an IP address doesn't look at the
    // common name. -nodes leaves the key without a passphrase, so nothing prompts for one. The &&
    // makes ok cover both commands.
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
        " -addext subjectAltName=IP:127.0.0.1 -keyout " +
        dir + "/key.pem -out " + dir + "/cert.pem 2>/dev/null && openssl genrsa -out " + dir +
        "/other.pem 2048 2>/dev/null";
    ok = std::system(make.c_str()) == 0;
  }
  ~Certificates() { fs::remove_all(dir); }
  std::string dir;
  bool ok = false;
};

// The server on a free port, its first line ("serving URL") read; stopped
// with SIGTERM at the end.
class Server {
 public:
  // Returns once the server has printed a line or closed its stdout by ending, so a test needs no
  // sleep. When the pipe fails, pid_ stays 0 and there is nothing to stop.
  explicit Server(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      // The pointers are into args, which outlives the call; execv doesn't change the strings, so
      // the casts do no harm.
      std::vector<char*> argv{const_cast<char*>(KX_SERVER_PROGRAM)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // A program that can't be run ends with 127, which no case below expects, so it isn't taken
      // for a refused option.
      _exit(127);
    }
    // Otherwise fgets would wait forever for a server that ends without printing.
    close(out[1]);
    // The stream takes over the descriptor, and fclose closes both.
    FILE* lines = fdopen(out[0], "r");
    char line[512] = "";
    if (std::fgets(line, sizeof line, lines)) first_line = line;
    std::fclose(lines);
  }
  ~Server() {
    // Zero after status() has reaped the child, negative after a failed fork. kill() with 0 or -1
    // would signal the test's own process group or every process it may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  // The status of a server that ended by itself.
  int status() {
    // Blocks until the server ends, so it is for servers that refuse to start. One ended by a
    // signal gives -1.
    int s = 0;
    waitpid(pid_, &s, 0);
    // The pid may be given to another process once reaped; this keeps the destructor from
    // signalling it.
    pid_ = 0;
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }
  std::string port() const {
    std::size_t colon = first_line.rfind(':');
    return first_line.substr(colon + 1, first_line.find('/', colon) - colon - 1);
  }
  // Keeps its newline; empty when the server ended without printing.
  std::string first_line;

 private:
  pid_t pid_ = 0;
};

TEST(Tls, HttpsAndWssWithACertificateTheClientChecks) {
  // Declared before the server, so destroyed after it: the folder with the certificate and the
  // database goes only once the server has stopped.
  Certificates certs;
  ASSERT_TRUE(certs.ok);
  Server server({"--listen", "127.0.0.1:0", "--db", "sqlite:" + certs.dir + "/tables.db",
                 "--tls-cert", certs.dir + "/cert.pem", "--tls-key", certs.dir + "/key.pem"});
  // rfind from position 0 tests for a prefix. It is an assertion because port() needs a line of
  // this form.
  ASSERT_EQ(server.first_line.rfind("serving https://127.0.0.1:", 0), 0u) << server.first_line;
  const std::string origin = "https://127.0.0.1:" + server.port();

  net::io_context io;
  ssl::context tls(ssl::context::tls_client);
  // The self-signed certificate is its own authority and the only one loaded, so a server showing
  // any other certificate fails the handshake.
  tls.load_verify_file(certs.dir + "/cert.pem");
  tls.set_verify_mode(ssl::verify_peer);
  const auto endpoints = tcp::resolver(io).resolve("127.0.0.1", server.port());

  // A table through https.
  beast::ssl_stream<beast::tcp_stream> https(io, tls);
  beast::get_lowest_layer(https).connect(endpoints);
  // verify_peer alone checks the chain, not whom the certificate is for. The callback adds the
  // address, and must be set before the handshake.
  https.set_verify_callback(ssl::host_name_verification("127.0.0.1"));
  https.handshake(ssl::stream_base::client);
  http::request<http::string_body> post{http::verb::post, "/api/games", 11};
  post.set(http::field::host, "127.0.0.1");
  post.body() = R"({"colour":"blue"})";
  post.prepare_payload();
  http::write(https, post);
  beast::flat_buffer buffer;
  http::response<http::string_body> created;
  http::read(https, buffer, created);
  ASSERT_EQ(created.result_int(), 201u) << created.body();
  json table = json::parse(created.body());
  const std::string host_link = table["host"];
  EXPECT_EQ(host_link.rfind(origin + "/#game=", 0), 0u) << host_link;
  // Skips the four characters of "key=" and takes the rest, which relies on the key being the last
  // part of the link.
  const std::string key = host_link.substr(host_link.find("key=") + 4);

  // Its host's seat through wss.
  websocket::stream<beast::ssl_stream<beast::tcp_stream>> wss(io, tls);
  beast::get_lowest_layer(wss).connect(endpoints);
  wss.next_layer().set_verify_callback(ssl::host_name_verification("127.0.0.1"));
  wss.next_layer().handshake(ssl::stream_base::client);
  wss.set_option(websocket::stream_base::decorator(
      [&](websocket::request_type& req) { req.set(http::field::origin, origin); }));
  wss.handshake("127.0.0.1", "/ws");
  // A list of pairs that each start with a string becomes a JSON object, not an array.
  wss.write(net::buffer(
      json{{"type", "hello"}, {"version", 1}, {"game", table["game"]}, {"key", key}}.dump()));
  beast::flat_buffer frame;
  wss.read(frame);
  json welcome = json::parse(beast::buffers_to_string(frame.data()));
  EXPECT_EQ(welcome["type"], "welcome");
  EXPECT_EQ(welcome["seat"], "blue");
  wss.close(websocket::close_code::normal);

  // A client speaking plain HTTP to it gets no answer, and the server goes on.
  {
    tcp::socket plain(io);
    net::connect(plain, endpoints);
    const std::string get = "GET /api/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    net::write(plain, net::buffer(get));
    char reply[64];
    beast::error_code ec;
    // The server may close the connection or send back some TLS bytes, and both pass; only an HTTP
    // 200 fails. n bounds the string because reply has no terminator.
    std::size_t n = plain.read_some(net::buffer(reply), ec);
    EXPECT_TRUE(ec || std::string(reply, n).find("HTTP/1.1 200") == std::string::npos);
  }
  // A new connection after the plain one shows that the failed handshake ended only that client's
  // connection.
  beast::ssl_stream<beast::tcp_stream> again(io, tls);
  beast::get_lowest_layer(again).connect(endpoints);
  again.handshake(ssl::stream_base::client);
  http::request<http::empty_body> health{http::verb::get, "/api/health", 11};
  health.set(http::field::host, "127.0.0.1");
  http::write(again, health);
  http::response<http::string_body> ok;
  beast::flat_buffer b2;
  http::read(again, b2, ok);
  EXPECT_EQ(ok.body(), "ok");
}

TEST(Tls, TheOptionsSayWhatIsWrong) {
  Certificates certs;
  ASSERT_TRUE(certs.ok);
  const std::string db = "sqlite:" + certs.dir + "/tables.db";
  // One option without the other is a usage error, status 2. With both given, files that can't be
  // used together end the server with 1.
  struct Case {
    std::vector<std::string> tls;
    int status;
  } cases[] = {
      {{"--tls-cert", certs.dir + "/cert.pem"}, 2},  // no key
      {{"--tls-key", certs.dir + "/key.pem"}, 2},    // no certificate
      {{"--tls-cert", certs.dir + "/cert.pem", "--tls-key", certs.dir + "/other.pem"},
       1},  // not its key
      {{"--tls-cert", certs.dir + "/missing.pem", "--tls-key", certs.dir + "/key.pem"}, 1},
      {{"--tls-cert", certs.dir + "/key.pem", "--tls-key", certs.dir + "/key.pem"},
       1},  // no certificate in it
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--listen", "127.0.0.1:0", "--db", db};
    args.insert(args.end(), c.tls.begin(), c.tls.end());
    Server server(args);
    // An empty line means that the server never announced an address, so it ended before serving.
    EXPECT_EQ(server.first_line, "") << c.tls.back();
    // Reaps the server, so the destructor at the end of each turn has nothing left to stop.
    EXPECT_EQ(server.status(), c.status) << c.tls.back();
  }
}

}  // namespace
