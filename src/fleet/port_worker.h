// One port of a fleet job: wait for a radio, take the next unit, back up,
// write and verify, record, wait until the radio is unplugged; again and
// again until no unit is left.
#pragma once

#include <cstddef>

#include "fleet/job.h"

namespace lmr {

void RunPortWorker(FleetJob& job, size_t port);

}  // namespace lmr
