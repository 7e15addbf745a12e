/*
 * The batch call uses none of its arguments and returns 1.
 */
#include "sheet/sheet_batch.h"

namespace lmr {

int RunSheetBatch(Definition&, const Settings&, const std::string&) { return 1; }

}  // namespace lmr
