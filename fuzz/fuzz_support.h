// What every harness shares: the promise check, the bundled definition and a
// scratch file per process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "definition/definition.h"
#include "image/clone_image.h"

// A promise the program makes; a broken one stops the run with the input
// kept, as a crash would.
#define FUZZ_PROMISE(condition, what)                                                    \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "broken promise at %s:%d: %s\n", __FILE__, __LINE__, (what)); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

namespace lmr::fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The bundled definition, read once, adjusted as start-up does.
const Definition& BundledDefinition();

// The bundled definition as read, before the adjustments (what the settings
// commands take).
const Definition& BundledDefinitionAsRead();

// A clone file of the source tree ("data/lmrconfig.INI", "examples/...").
CloneImage SourceImage(const std::string& name);

// A file in a directory of this process's own, with the given contents.
const std::string& ScratchFile(std::string_view contents);

// Takes bytes from the front of the input, then zeros once it is used up.
struct InputBytes {
  std::string_view rest;
  uint8_t Byte() {
    if (rest.empty()) return 0;
    uint8_t b = static_cast<uint8_t>(rest[0]);
    rest.remove_prefix(1);
    return b;
  }
  int Below(int n) { return n <= 1 ? 0 : Byte() % n; }
  std::string_view Take(size_t n) {
    std::string_view part = rest.substr(0, n);
    rest.remove_prefix(part.size());
    return part;
  }
};

}  // namespace lmr::fuzz
