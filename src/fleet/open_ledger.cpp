/*
 * Chooses the store by the form of the place: one that IsPostgresPlace accepts goes on as a
 * connection string, and anything else is taken as a SQLite file's path.
 */
#include "fleet/open_ledger.h"

#include "fleet/postgres_ledger.h"
#include "fleet/postgres_place.h"

namespace lmr {

std::unique_ptr<Ledger> OpenLedger(const std::string& place, const std::string& manifest,
                                   std::string& error) {
  if (IsPostgresPlace(place)) return OpenPostgresLedger(ConnectionStringOf(place), manifest, error);
  return OpenSqliteLedger(place, error);
}

std::string LedgerPlaceText(const std::string& place) {
  return IsPostgresPlace(place) ? PlaceText(ConnectionStringOf(place)) : place;
}

}  // namespace lmr
