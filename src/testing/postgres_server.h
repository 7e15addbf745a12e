// Test support: a private PostgreSQL server for the tests of one process. Its
// cluster lives in a temporary directory and it listens only on a Unix socket
// there, never on a TCP port. Run as root, the server runs as the postgres
// user. It is stopped when the object goes, and also when the test process
// dies without running its destructors.
#pragma once

#include <string>
#include <vector>

#include "testing/temp_directory.h"

namespace lmr {

class PostgresServer {
 public:
  // Creates the cluster and starts the server; throws when it cannot.
  PostgresServer();
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // Stops the server at once (as a crash would) or starts it again on the
  // same cluster and socket.
  void Stop();
  void Start();

  // A new empty database; its libpq connection string ("host=... dbname=...").
  std::string CreateDatabase(const std::string& name) const;
  // The connection string of database name, key=value and URI forms.
  std::string ConnectionString(const std::string& name = "postgres") const;
  std::string Url(const std::string& name = "postgres") const;

  const std::string& SocketDir() const { return dir_.path; }
  static constexpr const char* kUser = "lmr_test";

 private:
  std::string Bin(const char* program) const;
  int Run(const std::vector<std::string>& argv) const;  // as the server's user

  TempDirectory dir_;
  std::string bin_dir_;
  int guard_pid_ = -1;  // stops the server when the test process is gone
  int guard_fd_ = -1;
  bool running_ = false;
};

}  // namespace lmr
