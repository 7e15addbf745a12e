#include "fleet/open_ledger.h"

namespace lmr {

std::unique_ptr<Ledger> OpenLedger(const std::string& place, std::string& error) {
  return OpenSqliteLedger(place, error);
}

}  // namespace lmr
