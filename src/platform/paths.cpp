/*
 * Cuts a path at its last slash, after trimming it and filling in the mask for a missing name, and
 * puts such parts together again.
 */
#include "platform/paths.h"

#include "platform/text.h"

namespace lmr {

namespace {

constexpr std::string_view kDefaultMask = "*.CLN";

}  // namespace

SplitName SplitPath(std::string_view path) {
  // Blanks inside stay, as POSIX names may hold them.
  std::string p(TrimBlanks(path, " "));
  if (p.empty() || p == "*") {
    p = kDefaultMask;
  } else if (p.back() == '/') {
    p += kDefaultMask;
  }
  SplitName split;
  size_t slash = p.rfind('/');
  if (slash != std::string::npos) {
    split.directory = p.substr(0, slash + 1);
    split.name = p.substr(slash + 1);
  } else {
    split.name = p;
  }
  if (split.name.empty() || split.name == "*") split.name = kDefaultMask;
  return split;
}

std::string JoinPath(std::string_view /*drive*/, std::string_view directory,
                     std::string_view name) {
  std::string path(directory);
  // An empty directory gets no slash, or a relative name would turn into one under the root.
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace lmr
