/*
 * Both print calls return at once and leave the context untouched.
 */
#include "sheet/print.h"

namespace lmr {

void PrintCurrentScreen(PrintContext&) {}
void PrintAllScreens(PrintContext&) {}

}  // namespace lmr
