#include <limits.h>
#include <stdlib.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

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
  // The name the program was started by, resolved, names the executable
  // unless it has since gone: /proc's link costs twice as much to read.
  if (const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN))) {
    std::string real = RealPath(started);
    if (!real.empty()) return real;
  }
  // Room for a usual path first, then more up to PATH_MAX.
  std::string link(128, '\0');
  for (;;) {
    const ssize_t got = readlink("/proc/self/exe", link.data(), link.size());
    if (got > 0 && static_cast<size_t>(got) < link.size()) {
      link.resize(static_cast<size_t>(got));
      return link;
    }
    if (got <= 0 || link.size() >= PATH_MAX) break;
    link.resize(link.size() * 2);
  }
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

// Opens name beside the program, else in installed_dir (relative to the
// program directory); path is the name opened, else the one beside the
// program, whose error is returned.
int OpenBesideOrInstalled(const std::string& program_dir, const char* installed_dir,
                          const std::string& name, File& file, std::string& path) {
  if (!name.empty() && name[0] == '/') {
    path = name;
    return OpenFile(path, "I", file);
  }
  path = JoinPath("", program_dir, name);
  const int beside = OpenFile(path, "I", file);
  if (beside == kErrNone) return kErrNone;
  std::string installed = JoinPath("", JoinPath("", program_dir, installed_dir), name);
  if (OpenFile(installed, "I", file) != kErrNone) return beside;
  path = std::move(installed);
  return kErrNone;
}

std::string FindBesideOrInstalled(const std::string& program_dir, const char* installed_dir,
                                  const std::string& name) {
  File file;
  std::string path;
  OpenBesideOrInstalled(program_dir, installed_dir, name, file, path);
  return path;
}

constexpr const char* kInstalledData = "../share/lmrconfig";

}  // namespace

std::string FindDataFile(const std::string& program_dir, const std::string& name) {
  return FindBesideOrInstalled(program_dir, kInstalledData, name);
}

int OpenDataFile(const std::string& program_dir, const std::string& name, const SizeCap& cap,
                 File& file, std::string& path) {
  if (int err = OpenBesideOrInstalled(program_dir, kInstalledData, name, file, path)) return err;
  return CapReading(file, cap);
}

std::string FindHelperProgram(const std::string& program_dir, const std::string& name) {
  return FindBesideOrInstalled(program_dir, "../libexec/lmrconfig", name);
}

}  // namespace lmr
