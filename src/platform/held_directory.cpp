#include "platform/held_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/state_directory.h"

namespace lmr {

namespace {

std::string Numbered(const std::string& name, int n) {
  if (n < 2) return name;
  std::filesystem::path p(name);
  return p.stem().string() + "-" + std::to_string(n) + p.extension().string();
}

}  // namespace

HeldDirectory::~HeldDirectory() {
  if (fd >= 0) close(fd);
}

int HoldPrivateDirectory(const std::string& path, HeldDirectory& dir, std::string& why) {
  if (int err = MakePrivateDirectories(path); err != 0) {
    why = std::string(std::strerror(err));
    return ErrorFromErrno(err);
  }
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    why = err == ELOOP || err == ENOTDIR ? "it is a link or not a directory" : std::strerror(err);
    return ErrorFromErrno(err);
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    why = std::strerror(errno);
    close(fd);
    return ErrorFromErrno(errno);
  }
  why.clear();
  if (st.st_uid != geteuid()) {
    why = "it belongs to another user";
  } else if (st.st_mode & (S_IWGRP | S_IWOTH)) {
    why = "others can write to it (chmod go-w " + path + ")";
  }
  if (!why.empty()) {
    close(fd);
    return kErrPermissionDenied;
  }
  if (dir.fd >= 0) close(dir.fd);
  dir.fd = fd;
  dir.path = path;
  return kErrNone;
}

int CreateNewFile(const HeldDirectory& dir, const std::string& name, std::string_view contents,
                  std::string& path) {
  // A file with no name yet, or else a temporary of a name no one else
  // takes, linked to the chosen name once complete: a link never replaces
  // what is there. A file without a name spares the folder two changes,
  // which many radios finishing at once would queue on.
  int fd = openat(dir.fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  std::string temp;
  if (fd < 0) {
    std::random_device random;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
      temp = ".new-" + std::to_string(getpid()) + "-" + std::to_string(random()) + "-" + name;
      fd = openat(dir.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return ErrorFromErrno(errno);
  }
  int err = WriteAllTo(fd, contents, -1);
  if (err == kErrNone && fsync(fd) != 0) err = ErrorFromErrno(errno);
  // The unnamed file is linked through its descriptor's entry in /proc.
  const std::string from = temp.empty() ? "/proc/self/fd/" + std::to_string(fd) : temp;
  const int from_dir = temp.empty() ? AT_FDCWD : dir.fd;
  const int follow = temp.empty() ? AT_SYMLINK_FOLLOW : 0;
  bool linked = false;
  for (int n = 1; err == kErrNone && !linked; ++n) {
    std::string taken = Numbered(name, n);
    if (linkat(from_dir, from.c_str(), dir.fd, taken.c_str(), follow) == 0) {
      path = dir.path + "/" + taken;
      linked = true;
    } else if (errno == EPERM || errno == EOPNOTSUPP || (temp.empty() && errno == ENOENT)) {
      break;  // no links here (FAT), or no /proc: an exclusive create instead
    } else if (errno != EEXIST || n > 9999) {
      err = ErrorFromErrno(errno);
    }
  }
  if (close(fd) != 0 && err == kErrNone && !linked) err = ErrorFromErrno(errno);
  if (!temp.empty()) unlinkat(dir.fd, temp.c_str(), 0);
  for (int n = 1; err == kErrNone && !linked; ++n) {
    std::string taken = Numbered(name, n);
    fd = openat(dir.fd, taken.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno != EEXIST || n > 9999) err = ErrorFromErrno(errno);
      continue;
    }
    err = WriteAllTo(fd, contents, -1);
    if (err == kErrNone && fsync(fd) != 0) err = ErrorFromErrno(errno);
    if (close(fd) != 0 && err == kErrNone) err = ErrorFromErrno(errno);
    if (err != kErrNone) unlinkat(dir.fd, taken.c_str(), 0);
    path = dir.path + "/" + taken;
    linked = err == kErrNone;
  }
  if (err == kErrNone) (void)fsync(dir.fd);
  return err;
}

}  // namespace lmr
