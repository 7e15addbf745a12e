// Test support: a fresh directory under the system's temporary directory,
// removed with everything in it at the end of the test.
#pragma once

#include <string>

namespace lmr {

struct TempDirectory {
  std::string path;  // absolute, without symbolic links

  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  std::string Dir() const { return path; }
  // Creates file name (relative to the directory) holding "x"; its path.
  std::string Touch(const std::string& name) const;
  void MakeDir(const std::string& name) const;
};

}  // namespace lmr
