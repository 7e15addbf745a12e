#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "platform/errors.h"

namespace lmr {

File::File(File&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      path(std::move(other.path)),
      buffer(std::move(other.buffer)),
      at_end(other.at_end) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    CloseFile(*this);
    fd = std::exchange(other.fd, -1);
    path = std::move(other.path);
    buffer = std::move(other.buffer);
    at_end = other.at_end;
  }
  return *this;
}

File::~File() {
  CloseFile(*this);
}

namespace {

int LastError() {
  return ErrorFromErrno(errno);
}

// Splits "dir/name" into the directory to search ("." when none) and the name.
std::pair<std::string, std::string> DirectoryAndName(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

int OpenDescriptor(const std::string& name, int flags) {
  int fd;
  do {
    fd = open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

std::string ResolveNameIgnoringCase(const std::string& name) {
  struct stat st;
  if (name.empty() || stat(name.c_str(), &st) == 0) return name;
  auto [directory, base] = DirectoryAndName(name);
  if (base.empty()) return name;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return name;
  std::string found;
  while (dirent* entry = readdir(dir)) {
    // The smallest matching name, so the choice does not depend on directory order.
    if (strcasecmp(entry->d_name, base.c_str()) == 0 && (found.empty() || found > entry->d_name)) {
      found = entry->d_name;
    }
  }
  closedir(dir);
  if (found.empty()) return name;
  return name.substr(0, name.size() - base.size()) + found;
}

int OpenFile(const std::string& name, std::string_view mode, File& file) {
  if (mode.empty()) return kErrNone;
  int flags;
  switch (mode[0]) {
    case 'I':
    case 'i':
      flags = O_RDONLY;
      break;
    case 'O':
    case 'o':
      flags = O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case 'R':
    case 'r':
      flags = O_RDWR | O_CREAT;
      break;
    default:
      return kErrNone;
  }
  if (file.fd >= 0) return kErrFileAlreadyOpen;
  std::string path = name;
  int fd = OpenDescriptor(path, flags);
  if (fd < 0 && errno == ENOENT && flags == O_RDONLY) {
    path = ResolveNameIgnoringCase(name);
    if (path != name) fd = OpenDescriptor(path, flags);
    if (fd < 0) errno = ENOENT;
  }
  if (fd < 0) return LastError();
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    return kErrPathAccess;
  }
  file.fd = fd;
  file.path = path;
  file.buffer.clear();
  file.at_end = false;
  return kErrNone;
}

int ReadLine(File& file, std::string& line, bool& eof) {
  line.clear();
  eof = false;
  if (file.fd < 0) return kErrBadFileNumber;
  size_t newline;
  while ((newline = file.buffer.find('\n')) == std::string::npos && !file.at_end) {
    char chunk[4096];
    ssize_t got = read(file.fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    if (got == 0) {
      file.at_end = true;
    } else {
      file.buffer.append(chunk, static_cast<size_t>(got));
    }
  }
  if (newline == std::string::npos) {
    // The last line may lack its line end.
    if (file.buffer.empty()) {
      eof = true;
      return kErrNone;
    }
    line.swap(file.buffer);
    file.buffer.clear();
  } else {
    line.assign(file.buffer, 0, newline);
    file.buffer.erase(0, newline + 1);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return kErrNone;
}

int WriteAll(File& file, std::string_view data) {
  if (file.fd < 0) return kErrBadFileNumber;
  while (!data.empty()) {
    ssize_t put = write(file.fd, data.data(), data.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    if (put == 0) return kErrDiskFull;
    data.remove_prefix(static_cast<size_t>(put));
  }
  return kErrNone;
}

int CloseFile(File& file) {
  if (file.fd < 0) return kErrNone;
  int result = close(file.fd) == 0 || errno == EINTR ? kErrNone : LastError();
  file.fd = -1;
  file.buffer.clear();
  file.at_end = false;
  return result;
}

int ReadWholeFile(const std::string& name, std::string& contents) {
  contents.clear();
  File file;
  if (int err = OpenFile(name, "I", file)) return err;
  char chunk[16384];
  for (;;) {
    ssize_t got = read(file.fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      int err = LastError();
      contents.clear();
      return err;
    }
    if (got == 0) break;
    contents.append(chunk, static_cast<size_t>(got));
  }
  return CloseFile(file);
}

bool FileExists(const std::string& name) {
  File file;
  return OpenFile(name, "I", file) == kErrNone;
}

namespace {

// Creates a new, empty file beside target, under a hidden name nobody else uses.
int CreateTemporary(const std::string& target, File& file) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  unsigned long tag =
      static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 20);
  std::string base = DirectoryAndName(target).second.substr(0, 200);
  std::string prefix = target.substr(0, target.size() - DirectoryAndName(target).second.size());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix + "." + base + "." + std::to_string(tag + attempt) + ".tmp";
    int fd = OpenDescriptor(name, O_WRONLY | O_CREAT | O_EXCL);
    if (fd >= 0) {
      file.fd = fd;
      file.path = name;
      return kErrNone;
    }
    if (errno != EEXIST) return LastError();
  }
  return ErrorFromErrno(EEXIST);
}

}  // namespace

int WriteFileAtomically(const std::string& name, std::string_view contents) {
  // A symbolic link stays a link: the file it points to is replaced.
  std::string target = name;
  struct stat st;
  if (lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = realpath(name.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  bool exists = stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return kErrPathAccess;
  // A write-protected file stays protected, as it would against a plain open.
  if (exists && access(target.c_str(), W_OK) != 0) return LastError();
  File temp;
  if (int err = CreateTemporary(target, temp)) return err;
  if (exists) {
    // Best effort: some file systems (FAT on removable media) refuse both.
    (void)!fchown(temp.fd, st.st_uid, st.st_gid);
    (void)!fchmod(temp.fd, st.st_mode & 07777);
  }
  int err = WriteAll(temp, contents);
  if (err == kErrNone && fsync(temp.fd) != 0 && errno != EINVAL) err = LastError();
  int close_err = CloseFile(temp);
  if (err == kErrNone) err = close_err;
  if (err == kErrNone && rename(temp.path.c_str(), target.c_str()) != 0) err = LastError();
  if (err != kErrNone) {
    unlink(temp.path.c_str());
    return err;
  }
  int dir_fd = OpenDescriptor(DirectoryAndName(target).first, O_RDONLY | O_DIRECTORY);
  if (dir_fd >= 0) {
    (void)fsync(dir_fd);
    close(dir_fd);
  }
  return kErrNone;
}

}  // namespace lmr
