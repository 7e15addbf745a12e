// The definition reader: any text either reads or ends in one fault line
// that names the file and line and shows only printable ASCII.
#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lmr;
  const std::string_view text = fuzz::Text(data, size);
  try {
    Definition def = ParseDefinition(text, "fuzz.OVL", size % 2 == 0);
    ApplyAdjustments(def, size % 3 == 0, 1);
  } catch (const DefinitionFault& fault) {
    const std::string line = fault.what();
    FUZZ_PROMISE(line.rfind("fuzz.OVL:", 0) == 0, "the fault names the file");
    FUZZ_PROMISE(line.size() < 400, "a fault line stays short");
    for (char c : line) {
      FUZZ_PROMISE(c >= 0x20 && c < 0x7F, "a fault line is printable ASCII");
    }
  }
  return 0;
}
