#include "image/format.h"

namespace lmr {

std::string FormatField(const FieldSource&, int, int, int&) {
  return "";
}

}  // namespace lmr
