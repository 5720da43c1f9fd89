// A thin layer over libpq: one connection, statements with text parameters,
// results by row and column, and the notifications LISTEN delivers. Errors
// are PgError, carrying the server's SQLSTATE so a caller can tell a lost race
// (a unique key) from a broken connection.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace server::pg {

class PgError : public std::runtime_error {
 public:
  PgError(const std::string& what, std::string sqlstate)
      : std::runtime_error(what), sqlstate_(std::move(sqlstate)) {}
  const std::string& sqlstate() const { return sqlstate_; }
  bool unique_violation() const { return sqlstate_ == "23505"; }

 private:
  std::string sqlstate_;
};

using Param = std::optional<std::string>;  // nullopt is SQL NULL

class Result {
 public:
  explicit Result(pg_result* r);
  int rows() const;
  bool null(int row, int column) const;
  std::string text(int row, int column) const;
  long long integer(int row, int column) const;

 private:
  std::shared_ptr<pg_result> result_;
};

struct Notification {
  std::string channel, payload;
  int sender = 0;  // the sending backend's process id
};

class Connection {
 public:
  // url: a libpq connection string or URI ("postgresql://..."); a password
  // belongs in ~/.pgpass or PGPASSWORD, never in a log: errors name no URL.
  explicit Connection(const std::string& url);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Result exec(const std::string& sql, const std::vector<Param>& params = {});
  // Several statements in one string, without parameters (a migration).
  void script(const std::string& sql);
  // Runs body between BEGIN and COMMIT; on any exception, ROLLBACK and rethrow.
  template <typename Body>
  auto transaction(Body body) -> decltype(body()) {
    exec("BEGIN");
    try {
      if constexpr (std::is_void_v<decltype(body())>) {
        body();
        exec("COMMIT");
      } else {
        auto r = body();
        exec("COMMIT");
        return r;
      }
    } catch (...) {
      rollback_quietly();
      throw;
    }
  }

  bool ok() const;
  // Reconnects a connection that broke; false while the database is away.
  bool reset();
  int socket() const;
  int backend_pid() const;
  // Reads what the socket holds and returns the notifications received.
  std::vector<Notification> take_notifications();

 private:
  Result checked(pg_result* raw);
  void rollback_quietly();
  pg_conn* conn_;
};

// The text form of a name for SQL (a channel for LISTEN), quoted.
std::string quote_identifier(const std::string& name);

}  // namespace server::pg
