#include "testing/postgres_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace lmr {
namespace {

int Psql(const std::string& connection) {
  std::string command = "psql -X -q -At '" + connection + "' -c 'select 1' >/dev/null 2>&1";
  return std::system(command.c_str());
}

// Both connection forms reach the server; a stopped server refuses them
// until it starts again; nothing of it stays behind.
TEST(PostgresServer, StartsStopsAndCleansUp) {
  std::string dir;
  {
    PostgresServer server;
    dir = server.SocketDir();
    std::string database = server.CreateDatabase("jobs");
    EXPECT_EQ(Psql(database), 0);
    EXPECT_EQ(Psql(server.Url("jobs")), 0);
    server.Stop();
    EXPECT_NE(Psql(database), 0);
    server.Start();
    EXPECT_EQ(Psql(database), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(dir));
}

}  // namespace
}  // namespace lmr
