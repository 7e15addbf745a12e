#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/files.h"
#include "platform/paths.h"

namespace lmr {

namespace {

std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return "";
  std::string result = real;
  std::free(real);
  return result;
}

}  // namespace

std::string OwnProgramPath(const char* argv0) {
  std::string link(PATH_MAX, '\0');
  ssize_t got = readlink("/proc/self/exe", link.data(), link.size());
  if (got > 0 && static_cast<size_t>(got) < link.size()) return link.substr(0, got);
  std::string name = argv0 != nullptr ? argv0 : "";
  if (name.empty()) return name;
  if (name.find('/') != std::string::npos) {
    std::string real = RealPath(name);
    return real.empty() ? name : real;
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "";
  while (!dirs.empty()) {
    size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    std::string candidate = JoinPath("", dir.empty() ? "." : dir, name);
    if (access(candidate.c_str(), X_OK) == 0) {
      std::string real = RealPath(candidate);
      if (!real.empty()) return real;
    }
  }
  return name;
}

namespace {

// name beside the program, else in installed_dir (relative to the program
// directory), else the path beside the program.
std::string FindBesideOrInstalled(const std::string& program_dir, const char* installed_dir,
                                  const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  std::string beside = JoinPath("", program_dir, name);
  if (FileExists(beside)) return beside;
  std::string installed = JoinPath("", JoinPath("", program_dir, installed_dir), name);
  if (FileExists(installed)) return installed;
  return beside;
}

}  // namespace

std::string FindDataFile(const std::string& program_dir, const std::string& name) {
  return FindBesideOrInstalled(program_dir, "../share/lmrconfig", name);
}

std::string FindHelperProgram(const std::string& program_dir, const std::string& name) {
  return FindBesideOrInstalled(program_dir, "../libexec/lmrconfig", name);
}

}  // namespace lmr
