/*
 * Gives the harnesses their definitions, source images and input file, building the costly parts
 * on first use and keeping them for the life of the process. The adjusted definition is made from
 * a copy of the one as read, so both can be used side by side.
 */
#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "files/clone_file.h"

namespace lmr::fuzz {

const Definition& BundledDefinitionAsRead() {
  static const Definition def = [] {
    std::ifstream in(LMR_SOURCE_DIR "/data/lmrconfig.OVL", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return ParseDefinition(text.str(), "lmrconfig.OVL", true);
  }();
  return def;
}

const Definition& BundledDefinition() {
  static const Definition def = [] {
    Definition d = BundledDefinitionAsRead();
    ApplyAdjustments(d, false, 1);
    return d;
  }();
  return def;
}

CloneImage SourceImage(const std::string& name) {
  const Definition& def = BundledDefinitionAsRead();
  CloneImage image;
  const int r = LoadCloneFile(image, std::string(LMR_SOURCE_DIR) + "/" + name, def.model_code,
                              def.model_version, def.radio_type);
  FUZZ_PROMISE(r == 0, "a clone file of the source tree loads");
  NormalizeImage(image, def.model_code);
  return image;
}

// Each call overwrites the same file, so a second call replaces what the first wrote.
const std::string& ScratchFile(std::string_view contents) {
  static const std::string path = [] {
    char pattern[] = "/tmp/lmr_fuzz_XXXXXX";
    const char* dir = mkdtemp(pattern);
    FUZZ_PROMISE(dir != nullptr, "a scratch directory");
    return std::string(dir) + "/input.cln";
  }();
  // The temporary stream closes at the end of this statement, so the bytes are flushed before a
  // caller opens the path.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(contents.data(), static_cast<std::streamsize>(contents.size()));
  return path;
}

}  // namespace lmr::fuzz
