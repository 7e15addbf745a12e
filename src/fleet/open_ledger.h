// The store a --ledger place names.
#pragma once

#include <memory>
#include <string>

#include "fleet/ledger.h"

namespace lmr {

// A file path opens the SQLite store. nullptr with one line in error when
// it cannot be used.
std::unique_ptr<Ledger> OpenLedger(const std::string& place, std::string& error);

}  // namespace lmr
