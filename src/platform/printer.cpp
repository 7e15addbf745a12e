#include "platform/printer.h"

namespace lmr {

int PrintLine(Printer&, std::string_view, int) { return 0; }

}  // namespace lmr
