// A directory held open, so that the files made in it land there and not
// wherever a link planted on the way points.
#pragma once

#include <string>
#include <string_view>

namespace lmr {

struct HeldDirectory {
  int fd = -1;
  std::string path;
  HeldDirectory() = default;
  HeldDirectory(const HeldDirectory&) = delete;
  HeldDirectory& operator=(const HeldDirectory&) = delete;
  ~HeldDirectory();
};

// Opens path as a directory of this user's own, creating it (mode 0700, with
// its missing parents) when it is not there. Its last part must not be a
// link, it must belong to this user and no one else may write to it:
// otherwise the error number and why in words ("others can write to it").
int HoldPrivateDirectory(const std::string& path, HeldDirectory& dir, std::string& why);

// Makes a new file in dir holding contents, flushed to disk, under name or,
// when that is taken, "STEM-2.EXT", "STEM-3.EXT" ...: an existing file is
// never replaced, not even by another process choosing the same name at the
// same moment. The file appears complete or not at all. path is the one
// taken. Returns 0 or the error number.
int CreateNewFile(const HeldDirectory& dir, const std::string& name, std::string_view contents,
                  std::string& path);

}  // namespace lmr
