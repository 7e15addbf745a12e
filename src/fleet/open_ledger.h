// The store a --ledger place names.
#pragma once

#include <memory>
#include <string>

#include "fleet/ledger.h"

namespace lmr {

// A file path opens the SQLite store, a "postgresql:" place (see
// IsPostgresPlace) the PostgreSQL store. manifest is the job's manifest path
// (a store may keep a file beside it). nullptr with one line in error when
// the place cannot be used.
std::unique_ptr<Ledger> OpenLedger(const std::string& place, const std::string& manifest,
                                   std::string& error);

// The place as messages name it: a file's path, or a server's settings
// without the password.
std::string LedgerPlaceText(const std::string& place);

}  // namespace lmr
