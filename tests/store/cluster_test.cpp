// Three servers on one PostgreSQL behind haproxy (tools/scratch-cluster),
// played by the load tool: whole rounds whose two seats sit on different
// processes, one process SIGKILLed in mid-round. Play goes on through the
// other two, and every table's record on the server is the moves its clients
// made: nothing lost, nothing doubled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/store/scratch_cluster.h"

namespace {

constexpr int kTables = 12;
constexpr int kRounds = 2;

TEST(Cluster, RoundsGoOnAcrossAKilledProcessAndNoMoveIsLost) {
  kx_test::ScratchCluster cluster("start --servers 3 --server " KX_SERVER_PROGRAM);
  ASSERT_EQ(cluster.servers.size(), 3u);
  std::string report = cluster.dir + "/load.json";
  // haproxy takes turns over the three, so two sockets opened one after the
  // other land on two processes; the second process dies about a dozen moves
  // into every table's first round.
  std::string command = std::string(KX_LOAD_PROGRAM) + " --url " + cluster.url + " --tables " +
                        std::to_string(kTables) + " --rounds " + std::to_string(kRounds) +
                        " --seconds 120 --threads 2 --connect-rate 50 --kill " +
                        std::to_string(cluster.servers[1].pid) + " --kill-after-moves " +
                        std::to_string(kTables * 12) + " --report " + report + " >/dev/null";
  for (const auto& s : cluster.servers) command += " --pid " + std::to_string(s.pid);
  int status = std::system(command.c_str());
  std::ifstream in(report);
  ASSERT_TRUE(in.good()) << "no report from " << command;
  nlohmann::json r = nlohmann::json::parse(in);
  SCOPED_TRACE(r.dump(2));
  EXPECT_EQ(status, 0);

  EXPECT_EQ(r["split_tables"], kTables) << "every table's seats on two processes";
  ASSERT_FALSE(r["killed"].is_null());
  EXPECT_GT(r["killed"]["moves_after"].get<long>(), kTables * 12) << "play went on";
  EXPECT_GT(r["moved_sockets"].get<long>(), 0) << "the killed process's sockets moved on";
  EXPECT_EQ(r["tables_done"], kTables) << "every table played its rounds to their ends";

  const auto& record = r["record"];
  EXPECT_EQ(record["tables"], kTables);
  EXPECT_EQ(record["unreadable"], 0);
  EXPECT_EQ(record["lost"], 0);
  EXPECT_EQ(record["extra"], 0);
  EXPECT_EQ(record["unlike_clients"], 0) << "the record ends where its clients last saw it";
}

}  // namespace
