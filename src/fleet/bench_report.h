// The part of a status report that shows a shared job bench by bench.
#pragma once

#include <string>
#include <vector>

#include "fleet/ledger.h"

namespace lmr {

// "" when every attempt is of one bench. Otherwise "by bench:", then per
// bench (by name) a line counting its units by where its latest attempt at
// each stands, and a line per standing naming the units (an attempt under
// way with its port). bench and now_ms tell abandoned attempts, as
// UnitStandings does.
std::string BenchReport(const std::vector<Attempt>& attempts, const std::string& bench,
                        int64_t now_ms);

}  // namespace lmr
