/*
 * Finds the per-user state directory from the environment, makes missing directories and tests
 * whether one can take a file. Nothing is cached, so environment and disk are looked at afresh on
 * each call.
 */
#include "platform/state_directory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace lmr {

namespace {

std::string HomeDirectory() {
  // A relative or empty HOME falls through to the password database.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    return found->pw_dir;
  }
  return "";
}

}  // namespace

std::string UserStateDirectory() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
    return state;
  }
  std::string home = HomeDirectory();
  return home.empty() ? "" : home + "/.local/state";
}

int MakePrivateDirectories(const std::string& path) {
  if (path.empty()) return ENOENT;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  // Trailing slashes are passed over first: for "a/b//" the parent is "a". A path directly under
  // the root, such as "/a", needs no parent made.
  size_t slash = path.find_last_not_of('/');
  slash = slash == std::string::npos ? std::string::npos : path.rfind('/', slash);
  if (slash != std::string::npos && slash > 0) {
    if (int err = MakePrivateDirectories(path.substr(0, slash)); err != 0) return err;
  }
  // Another process may have made it since the stat.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}

int CheckWritableDirectory(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  // Making a file needs both write and search permission on the directory.
  if (access(path.c_str(), W_OK | X_OK) != 0) return errno;
  struct statvfs fs {};
  if (statvfs(path.c_str(), &fs) == 0) {
    if (fs.f_flag & ST_RDONLY) return EROFS;
    if (fs.f_bavail == 0) return ENOSPC;
  }
  return 0;
}

}  // namespace lmr
