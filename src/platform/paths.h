// Path splitting and joining in POSIX form: "/" separates directories and the
// drive part is always empty.
#pragma once

#include <string>
#include <string_view>

namespace lmr {

struct SplitName {
  std::string drive;      // always empty
  std::string directory;  // empty or ending in "/"
  std::string name;       // "*.CLN" for an empty name or "*"
};

SplitName SplitPath(std::string_view path);
std::string JoinPath(std::string_view drive, std::string_view directory, std::string_view name);

}  // namespace lmr
