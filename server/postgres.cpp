// The libpq layer (server/postgres.h).
#include "server/postgres.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace server::pg {
namespace {

// libpq ends its messages with a newline, trimmed here so the text fits inside a longer error. A
// null connection means libpq could not allocate one.
std::string message_of(pg_conn* c) {
  std::string m = c ? PQerrorMessage(c) : "out of memory";
  while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
  return m;
}

}  // namespace

// Copies share one pg_result, and the last one to go clears it. PQclear accepts null, so checked()
// can wrap a failed call's result before looking at it.
Result::Result(pg_result* r) : result_(r, PQclear) {}
int Result::rows() const { return PQntuples(result_.get()); }
bool Result::null(int row, int column) const { return PQgetisnull(result_.get(), row, column); }
// SQL NULL reads as an empty string here and as 0 from integer(); null() tells them apart.
std::string Result::text(int row, int column) const {
  return std::string(PQgetvalue(result_.get(), row, column),
                     PQgetlength(result_.get(), row, column));
}
long long Result::integer(int row, int column) const {
  return std::strtoll(PQgetvalue(result_.get(), row, column), nullptr, 10);
}

Connection::Connection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    std::string why = message_of(conn_);
    // The destructor does not run when a constructor throws, so the connection is released here,
    // after its message has been copied out.
    PQfinish(conn_);
    throw PgError("cannot connect to PostgreSQL: " + why, "08006");
  }
  // Our own notices (e.g. "relation already exists, skipping") are no news.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
}

Connection::~Connection() { PQfinish(conn_); }

Result Connection::exec(const std::string& sql, const std::vector<Param>& params) {
  // These pointers borrow the strings in params, which outlive the call; a null pointer is sent as
  // SQL NULL.
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const Param& p : params) values.push_back(p ? p->c_str() : nullptr);
  // No parameter types are given, so the server infers them, or a statement casts them, as in
  // $2::bigint. The final 0 asks for results as text, which integer() relies on.
  return checked(PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                              values.data(), nullptr, nullptr, 0));
}

Result Connection::checked(pg_result* raw) {
  // Owns the result first, so it is freed on the throwing path as well.
  Result r(raw);
  ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return r;
  const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
  // A broken connection has no SQLSTATE of its own; 08006 is "connection failure".
  std::string why = raw ? PQresultErrorMessage(raw) : message_of(conn_);
  while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
  throw PgError("PostgreSQL: " + why, state ? state : "08006");
}

// PQexec accepts several statements at once, which PQexecParams does not.
void Connection::script(const std::string& sql) { checked(PQexec(conn_, sql.c_str())); }

bool Connection::ok() const { return PQstatus(conn_) == CONNECTION_OK; }

// The pg_conn stays but the session is new: the backend pid changes, and any LISTEN or open
// transaction is gone.
bool Connection::reset() {
  PQreset(conn_);
  return ok();
}

// The descriptor stays libpq's to close, so a caller that needs to own one must duplicate it.
int Connection::socket() const { return PQsocket(conn_); }
int Connection::backend_pid() const { return PQbackendPID(conn_); }

std::vector<Notification> Connection::take_notifications() {
  // Does not wait for data: with nothing pending the list comes back empty.
  if (!PQconsumeInput(conn_))
    throw PgError("PostgreSQL connection lost: " + message_of(conn_), "08006");
  std::vector<Notification> out;
  while (PGnotify* n = PQnotifies(conn_)) {
    out.push_back({n->relname, n->extra, n->be_pid});
    PQfreemem(n);
  }
  return out;
}

// Runs while another exception is being handled, so a failed ROLLBACK is ignored rather than
// hiding the first error.
void Connection::rollback_quietly() {
  if (ok()) PQclear(PQexec(conn_, "ROLLBACK"));
}

// An inner quote is doubled, so a"b becomes "a""b". Quoting also keeps the name's case, which
// PostgreSQL would otherwise fold to lower.
std::string quote_identifier(const std::string& name) {
  std::string q = "\"";
  for (char ch : name) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return q + "\"";
}

}  // namespace server::pg
