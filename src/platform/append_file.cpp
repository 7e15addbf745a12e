#include "platform/append_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"

namespace lmr {

namespace {

int WriteEverything(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t put = write(fd, data.data(), data.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return ErrorFromErrno(errno);
    if (put == 0) return kErrDiskFull;
    data.remove_prefix(static_cast<size_t>(put));
  }
  return kErrNone;
}

}  // namespace

int AppendDurably(const std::string& path, std::string_view text, std::string_view first_text) {
  int fd;
  do {
    fd = open(path.c_str(),
              O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == ELOOP ? kErrIsLink : ErrorFromErrno(errno);
  // Writers in other processes take turns: the size that decides the first
  // text, and the length a failed append is cut back to, stay theirs alone.
  int locked;
  do {
    locked = flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  struct stat st;
  int err = locked == 0 && fstat(fd, &st) == 0 ? kErrNone : ErrorFromErrno(errno);
  if (err == kErrNone && !S_ISREG(st.st_mode)) err = kErrPathAccess;
  off_t before = err == kErrNone ? st.st_size : 0;
  std::string all;
  if (err == kErrNone && before == 0) all = first_text;
  all += text;
  if (err == kErrNone) err = WriteEverything(fd, all);
  if (err == kErrNone && fsync(fd) != 0) err = ErrorFromErrno(errno);
  if (err != kErrNone && locked == 0 && S_ISREG(st.st_mode)) (void)!ftruncate(fd, before);
  if (close(fd) != 0 && err == kErrNone) err = ErrorFromErrno(errno);
  if (err == kErrNone && before == 0) {
    // A new file lasts only once its directory entry is on the disk too.
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int dir_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
      (void)fsync(dir_fd);
      close(dir_fd);
    }
  }
  return err;
}

}  // namespace lmr
