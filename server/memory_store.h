// A store that keeps tables in memory only, for the tests and the fuzz
// target: what it holds is gone with the process.
#pragma once

#include <map>

#include "server/store.h"

namespace server {

class MemoryStore : public Store {
 public:
  bool create_table(const TableOrigin& origin) override {
    return tables_.emplace(origin.id, TableRecord{origin, {}}).second;
  }
  std::optional<TableRecord> load_table(const std::string& id) override {
    const auto it = tables_.find(id);
    if (it == tables_.end()) return std::nullopt;
    return it->second;
  }
  AppendResult append(const std::string& id, std::int64_t expected_version,
                      const Event& event) override {
    const auto it = tables_.find(id);
    if (it == tables_.end() ||
        static_cast<std::int64_t>(it->second.events.size()) != expected_version)
      return AppendResult::Conflict;
    it->second.events.push_back(event);
    it->second.events.back().version = expected_version + 1;
    return AppendResult::Committed;
  }
  std::vector<std::string> open_tables() override {
    std::vector<std::string> ids;
    for (const auto& t : tables_) ids.push_back(t.first);
    return ids;
  }

 private:
  std::map<std::string, TableRecord> tables_;
};

}  // namespace server
