// The ledger on a PostgreSQL server, shared by the benches of one job.
#pragma once

#include <memory>
#include <string>

#include "fleet/ledger.h"

namespace lmr {

// Connects to the server conninfo names (a libpq connection string) and
// creates the tables when missing. What the server cannot take while it is
// unreachable is appended to a file of this process beside the manifest
// (the manifest's name, ".pending-", the host name and the process id) and
// written to it when it answers again; such files left by a process of this
// machine that is gone are taken over. nullptr with one line in error, which
// never holds a password.
std::unique_ptr<Ledger> OpenPostgresLedger(const std::string& conninfo,
                                           const std::string& manifest_path, std::string& error);

// The job a manifest and a template make on a server: 16 hexadecimal digits
// of each one's SHA-256, joined by "-".
std::string PostgresJobName(const LedgerJob& job);

}  // namespace lmr
