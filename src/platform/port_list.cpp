#include "platform/port_list.h"

#include <grp.h>
#include <sys/stat.h>

#include <vector>

namespace lmr {

std::string DeviceGroupName(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return "";
  std::vector<char> buffer(16384);
  struct group entry {};
  struct group* found = nullptr;
  if (getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return "";
  return found->gr_name;
}

}  // namespace lmr
