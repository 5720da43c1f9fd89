// The store a --db URL names.
#include <memory>
#include <string>

#include "server/postgres_store.h"
#include "server/sqlite_store.h"

namespace server {

std::unique_ptr<Store> open_store(const std::string& url, boost::asio::io_context& io) {
  const std::string sqlite = "sqlite:";
  if (url.rfind(sqlite, 0) == 0) return std::make_unique<SqliteStore>(url.substr(sqlite.size()));
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
    return std::make_unique<PostgresStore>(url, io);
  if (url.find("://") != std::string::npos || url.rfind("postgresql:", 0) == 0)
    // Never echoed: a database URL may hold a password.
    throw StoreError(
        "unsupported database URL (this server knows sqlite:PATH and postgresql://...)");
  return std::make_unique<SqliteStore>(url);
}

}  // namespace server
