/*
 * Wraps the system's directory calls and matches file names against masks. ReadDirectory is the
 * base for listings: SelectableRoots uses it to find directories under the usual mount points.
 * Calls that can fail return an error number made from errno, but the search for roots leaves out
 * what it can't read. MatchesMask works on text alone and never touches the disk.
 */
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/errors.h"
#include "platform/files.h"

namespace lmr {

int ChangeDir(const std::string& path) {
  return chdir(path.c_str()) == 0 ? kErrNone : ErrorFromErrno(errno);
}

int CurrentDirectory(std::string& directory) {
  std::string buffer(256, '\0');
  // getcwd reports ERANGE when the buffer is too small, so the buffer doubles, 256 to 512 and on,
  // until the path fits; other errors end the loop.
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return ErrorFromErrno(errno);
    buffer.resize(buffer.size() * 2);
  }
  // Assigning from c_str() stops at the first zero byte and drops the unused rest of the buffer.
  directory = buffer.c_str();
  return kErrNone;
}

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a directory counts as one.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The subdirectories of path, sorted by name.
std::vector<std::string> SubdirectoriesOf(const std::string& path) {
  std::vector<std::string> found;
  std::vector<DirEntryInfo> entries;
  // A missing or unreadable parent gives an empty list, so a system without /run/media simply adds
  // no roots.
  if (ReadDirectory(path, entries) != kErrNone) return found;
  for (const DirEntryInfo& entry : entries) {
    if (entry.is_dir && entry.name != "..") found.push_back(path + "/" + entry.name);
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string UserName() {
  if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') return user;
  // The account database is asked only when USER is unset or empty.
  if (const passwd* pw = getpwuid(getuid())) return pw->pw_name;
  return "";
}

}  // namespace

std::vector<std::string> SelectableRoots() {
  std::vector<std::string> roots = {"/"};
  // A root is added once and only if it exists. "/" is there from the start, so a HOME of "/" adds
  // nothing.
  auto add = [&roots](const std::string& path) {
    if (IsDirectory(path) && std::find(roots.begin(), roots.end(), path) == roots.end()) {
      roots.push_back(path);
    }
  };
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') add(home);
  std::vector<std::string> parents;
  if (std::string user = UserName(); !user.empty()) {
    parents.push_back("/media/" + user);
    parents.push_back("/run/media/" + user);
  }
  parents.push_back("/mnt");
  for (const std::string& parent : parents) {
    for (const std::string& mounted : SubdirectoriesOf(parent)) add(mounted);
  }
  return roots;
}

int ReadDirectory(const std::string& path, std::vector<DirEntryInfo>& entries) {
  entries.clear();
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return ErrorFromErrno(errno);
  int dir_fd = dirfd(dir);
  while (dirent* entry = readdir(dir)) {
    DirEntryInfo info;
    info.name = entry->d_name;
    if (info.name == ".") continue;
    info.hidden = info.name[0] == '.' && info.name != "..";
    struct stat st;
    // The lookup is relative to the open directory and follows links. When it fails, as for a link
    // whose target is gone, the entry is still listed with its default type, time and size.
    if (fstatat(dir_fd, entry->d_name, &st, 0) == 0) {
      info.is_dir = S_ISDIR(st.st_mode);
      info.is_regular = S_ISREG(st.st_mode);
      info.mtime = st.st_mtime;
      info.size = st.st_size;
    }
    // Any failure of the write check marks the entry read-only, not just missing permission.
    info.read_only = faccessat(dir_fd, entry->d_name, W_OK, 0) != 0;
    entries.push_back(std::move(info));
  }
  // This also closes dir_fd, which belongs to the stream and must not be closed separately.
  closedir(dir);
  return kErrNone;
}

namespace {

bool SameLetter(char a, char b) {
  // tolower is undefined for negative values other than EOF, so bytes above 127 are cast first.
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool GlobMatch(std::string_view name, std::string_view mask) {
  // Iterative matching with backtracking to the last "*".
  size_t n = 0, m = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    // A "*" in the mask is kept out of this branch, so it works as a wildcard even where the name
    // itself has a "*".
    if (m < mask.size() && (mask[m] == '?' || (mask[m] != '*' && SameLetter(mask[m], name[n])))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (star != std::string_view::npos) {
      // After a mismatch the last "*" takes one more character. For "abcb" and "*b", the first "b"
      // matches too early, so the search resumes at "c" and ends on the final "b".
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
  if (GlobMatch(name, mask)) return true;
  // As with DOS masks, a mask ending in ".*" also takes names without an extension.
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    // "README" has no "." for "*.*" to match, so it is tried again against "*" and taken.
    return GlobMatch(name, mask.substr(0, mask.size() - 2));
  }
  return false;
}

}  // namespace lmr
