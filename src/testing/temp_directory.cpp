/*
 * Makes a uniquely named directory when constructed and deletes it when destroyed; the helpers
 * work on names relative to it.
 */
#include "testing/temp_directory.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace lmr {

TempDirectory::TempDirectory() {
  namespace fs = std::filesystem;
  // mkdtemp overwrites the six X characters in place, so the buffer must be writable.
  std::string pattern = (fs::canonical(fs::temp_directory_path()) / "lmr_test_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed: " + pattern);
  path = pattern;
}

TempDirectory::~TempDirectory() {
  // A destructor must not throw, so a failed removal goes unreported.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::string TempDirectory::Touch(const std::string& name) const {
  std::ofstream(path + "/" + name) << "x";
  return path + "/" + name;
}

void TempDirectory::MakeDir(const std::string& name) const {
  std::filesystem::create_directories(path + "/" + name);
}

}  // namespace lmr
