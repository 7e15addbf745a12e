#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace lmr::fuzz {

const Definition& BundledDefinition() {
  static const Definition def = [] {
    std::ifstream in(LMR_SOURCE_DIR "/data/lmrconfig.OVL", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Definition d = ParseDefinition(text.str(), "lmrconfig.OVL", true);
    ApplyAdjustments(d, false, 1);
    return d;
  }();
  return def;
}

const std::string& ScratchFile(std::string_view contents) {
  static const std::string path = [] {
    char pattern[] = "/tmp/lmr_fuzz_XXXXXX";
    const char* dir = mkdtemp(pattern);
    FUZZ_PROMISE(dir != nullptr, "a scratch directory");
    return std::string(dir) + "/input.cln";
  }();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(contents.data(), static_cast<std::streamsize>(contents.size()));
  return path;
}

}  // namespace lmr::fuzz
