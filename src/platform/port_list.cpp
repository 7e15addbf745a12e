/*
 * Builds the list of serial ports from the tty entries in sysfs. For each entry that has a device
 * behind it and a node under the dev root, it adds the stable name, the USB identity, this user's
 * access and group standing, and the process that holds the port. The directories come from
 * PortRoots, and a detail that cannot be found out leaves its field empty or unset instead of
 * dropping the port.
 */
#include "platform/port_list.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>

namespace lmr {

namespace {

namespace fs = std::filesystem;

// The first line of a small text file, "" when it cannot be read.
std::string FirstLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  return line;
}

// Resolves all symbolic links, so that two names of one device compare equal; "" when the path
// does not resolve.
std::string Canonical(const fs::path& path) {
  std::error_code err;
  fs::path real = fs::canonical(path, err);
  return err ? "" : real.string();
}

// Canonical device path to its stable name.
std::map<std::string, std::string> StableNames(const std::string& by_id) {
  std::map<std::string, std::string> names;
  std::error_code err;
  for (const auto& entry : fs::directory_iterator(by_id, err)) {
    std::string real = Canonical(entry.path());
    // When several links lead to one device, emplace keeps the first one met.
    if (!real.empty()) names.emplace(real, entry.path().string());
  }
  return names;
}

// The USB device above a tty's device directory: vendor:product and name.
void FindUsb(const fs::path& device_dir, SerialPortInfo& info) {
  fs::path dir = Canonical(device_dir);
  // The ids sit in a directory some levels above the tty's own, so this climbs until idVendor can
  // be read. A port that is not on USB ends at the root or after eight levels with info untouched.
  for (int level = 0; level < 8 && !dir.empty() && dir != dir.root_path(); ++level) {
    std::string vendor = FirstLine(dir / "idVendor");
    if (!vendor.empty()) {
      info.usb_id = vendor + ":" + FirstLine(dir / "idProduct");
      info.product = FirstLine(dir / "product");
      return;
    }
    dir = dir.parent_path();
  }
}

// joined is what the user database says, active what this process really holds. They differ when
// the user was added to the group after logging in: joined is then true and active false.
struct GroupFacts {
  std::string name;
  bool joined = false;
  bool active = false;
};

GroupFacts GroupOf(const std::string& path) {
  GroupFacts facts;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return facts;
  std::vector<char> buffer(65536);
  struct group entry {};
  struct group* found = nullptr;
  if (getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
    return facts;
  }
  facts.name = found->gr_name;
  // The first call only asks for the number of groups, the second fills the list; a failure, -1,
  // counts as no groups.
  std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
  if (!groups.empty())
    groups.resize(static_cast<size_t>(std::max(getgroups(groups.size(), groups.data()), 0)));
  facts.active =
      getegid() == st.st_gid || std::find(groups.begin(), groups.end(), st.st_gid) != groups.end();
  std::vector<char> user_buffer(16384);
  struct passwd user {};
  struct passwd* me = nullptr;
  if (getpwuid_r(getuid(), &user, user_buffer.data(), user_buffer.size(), &me) == 0 && me) {
    // A user's primary group is set in the passwd entry and need not list the user as a member, so
    // it is compared first.
    facts.joined = me->pw_gid == st.st_gid;
    for (char** member = found->gr_mem; !facts.joined && *member != nullptr; ++member) {
      facts.joined = std::string(*member) == me->pw_name;
    }
  }
  facts.joined = facts.joined || facts.active;
  return facts;
}

// Another process with the device open (as far as this user may look), or
// a lock file naming a live process.
std::string Holder(const PortRoots& roots, const std::string& device, const std::string& name) {
  // The links under fd show the resolved path, so a device given through a symbolic link has to be
  // compared in both forms.
  std::string real = Canonical(device);
  std::error_code err;
  const std::string self = std::to_string(getpid());
  for (const auto& proc : fs::directory_iterator(roots.proc, err)) {
    std::string pid = proc.path().filename().string();
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), ::isdigit) || pid == self) continue;
    // Another user's fd directory may be unreadable; the loop then has no entries and the search
    // goes on with the next process.
    std::error_code fd_err;
    for (const auto& fd : fs::directory_iterator(proc.path() / "fd", fd_err)) {
      std::error_code link_err;
      fs::path target = fs::read_symlink(fd.path(), link_err);
      if (!link_err && (target == device || target == real)) {
        return FirstLine(proc.path() / "comm") + " (pid " + pid + ")";
      }
    }
  }
  for (const std::string& dir : roots.lock_dirs) {
    std::string pid = FirstLine(fs::path(dir) / ("LCK.." + name));
    // The pid may be padded on the left: "      1234" becomes "1234", which then serves as a
    // directory name under proc. A lock whose process is gone finds no such directory and is
    // ignored.
    pid.erase(0, pid.find_first_not_of(' '));
    if (!pid.empty() && fs::exists(fs::path(roots.proc) / pid, err)) {
      return FirstLine(fs::path(roots.proc) / pid / "comm") + " (pid " + pid + ", lock file)";
    }
  }
  return "";
}

}  // namespace

std::vector<SerialPortInfo> ListSerialPorts(const PortRoots& roots) {
  std::vector<SerialPortInfo> ports;
  std::map<std::string, std::string> stable = StableNames(roots.by_id);
  std::error_code err;
  for (const auto& entry : fs::directory_iterator(roots.sys_tty, err)) {
    const std::string name = entry.path().filename().string();
    std::error_code exists_err;
    if (!fs::exists(entry.path() / "device", exists_err)) continue;  // virtual terminals
    // Legacy ports are listed whether or not a UART answers there.
    if (name.rfind("ttyS", 0) == 0 && FirstLine(entry.path() / "type") == "0") continue;
    SerialPortInfo info;
    info.device = roots.dev + "/" + name;
    if (!fs::exists(info.device, exists_err)) continue;
    if (auto it = stable.find(Canonical(info.device)); it != stable.end()) info.stable = it->second;
    FindUsb(entry.path() / "device", info);
    // 0 when the port can be read and written, else the errno that tells why not, such as EACCES.
    info.access_error = access(info.device.c_str(), R_OK | W_OK) == 0 ? 0 : errno;
    GroupFacts group = GroupOf(info.device);
    info.group = group.name;
    info.group_joined = group.joined;
    info.group_active = group.active;
    info.holder = Holder(roots, info.device, name);
    ports.push_back(std::move(info));
  }
  // Directory order is unspecified, so sorting keeps the list steady between calls. It compares
  // text: ttyUSB10 comes before ttyUSB2.
  std::sort(ports.begin(), ports.end(),
            [](const auto& a, const auto& b) { return a.device < b.device; });
  return ports;
}

std::string DeviceGroupName(const std::string& path) {
  return GroupOf(path).name;
}

}  // namespace lmr
