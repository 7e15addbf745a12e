#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <utility>

#include "platform/errors.h"

namespace lmr {

File::File(File&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      path(std::move(other.path)),
      buffer(std::move(other.buffer)),
      max_bytes(other.max_bytes),
      too_large(other.too_large),
      bytes_read(other.bytes_read),
      size(other.size),
      at_end(other.at_end) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    CloseFile(*this);
    fd = std::exchange(other.fd, -1);
    path = std::move(other.path);
    buffer = std::move(other.buffer);
    max_bytes = other.max_bytes;
    too_large = other.too_large;
    bytes_read = other.bytes_read;
    size = other.size;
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

// 0 for a regular file, else the cause that names what it is.
int RegularFileCause(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return kErrNone;
  if (S_ISDIR(st.st_mode)) return kErrPathAccess;
  if (S_ISFIFO(st.st_mode)) return kErrIsFifo;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return kErrIsDevice;
  return kErrNotRegularFile;
}

// A file that cannot be created because a directory on its way is missing.
int CreateError(const std::string& name) {
  if (errno != ENOENT) return LastError();
  struct stat st;
  std::string directory = DirectoryAndName(name).first;
  return stat(directory.c_str(), &st) != 0 ? kErrPathNotFound : kErrFileNotFound;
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

int PlainFileState(const std::string& name, bool& exists) {
  struct stat st;
  exists = lstat(name.c_str(), &st) == 0;
  if (!exists) return errno == ENOENT ? kErrNone : LastError();
  if (S_ISLNK(st.st_mode)) return kErrIsLink;
  if (int cause = RegularFileCause(st)) return cause;
  return access(name.c_str(), R_OK | W_OK) == 0 ? kErrNone : LastError();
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
  // Without blocking: a named pipe with no writer would hold the open for ever.
  std::string path = name;
  int fd = OpenDescriptor(path, flags | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT && flags == O_RDONLY) {
    path = ResolveNameIgnoringCase(name);
    if (path != name) fd = OpenDescriptor(path, flags | O_NONBLOCK);
    if (fd < 0) errno = ENOENT;
  }
  if (fd < 0) return flags & O_CREAT ? CreateError(path) : LastError();
  // Only a regular file stays open, and on one O_NONBLOCK changes nothing.
  struct stat st;
  int cause = fstat(fd, &st) == 0 ? RegularFileCause(st) : LastError();
  if (cause != kErrNone) {
    close(fd);
    return cause;
  }
  file.fd = fd;
  file.path = std::move(path);
  file.buffer.clear();
  file.max_bytes = -1;
  file.bytes_read = 0;
  file.size = st.st_size;
  file.at_end = false;
  return kErrNone;
}

int CapReading(File& file, const SizeCap& cap) {
  if (file.size > cap.bytes) {
    CloseFile(file);
    return cap.too_large;
  }
  file.max_bytes = cap.bytes;
  file.too_large = cap.too_large;
  // The whole file in one block, and a byte to see its end.
  file.buffer.reserve(static_cast<size_t>(file.size) + 1);
  return kErrNone;
}

int OpenForReading(const std::string& name, const SizeCap& cap, File& file) {
  if (int err = OpenFile(name, "I", file)) return err;
  return CapReading(file, cap);
}

namespace {

constexpr size_t kChunkBytes = 16384;

// Reads up to one chunk onto the end of the buffer, straight into its spare
// room (a buffer reserved for the whole file takes it in one read); sets
// at_end at the file's end.
int ReadChunk(File& file) {
  const size_t have = file.buffer.size();
  if (file.buffer.capacity() == have) file.buffer.reserve(have + kChunkBytes);
  size_t want = file.buffer.capacity() - have;
  if (file.max_bytes >= 0) {
    // One byte past the cap tells a file that grew from one that ends there.
    int64_t room = file.max_bytes + 1 - file.bytes_read;
    if (room <= 0) return file.too_large;
    if (room < static_cast<int64_t>(want)) want = static_cast<size_t>(room);
  }
  file.buffer.resize(have + want);
  for (;;) {
    ssize_t got = read(file.fd, file.buffer.data() + have, want);
    if (got < 0 && errno == EINTR) continue;
    file.buffer.resize(have + static_cast<size_t>(std::max<ssize_t>(got, 0)));
    if (got < 0) return LastError();
    if (got == 0) {
      file.at_end = true;
      return kErrNone;
    }
    file.bytes_read += got;
    if (file.max_bytes >= 0 && file.bytes_read > file.max_bytes) return file.too_large;
    // A read that stops short where the file ended when it was opened has
    // reached the end: no further read is needed to see it.
    if (static_cast<size_t>(got) < want && file.bytes_read == file.size) file.at_end = true;
    return kErrNone;
  }
}

}  // namespace

int WriteAllTo(int fd, std::string_view data, int timeout_ms) {
  if (fd < 0) return kErrBadFileNumber;
  while (!data.empty()) {
    ssize_t put = write(fd, data.data(), data.size());
    if (put > 0) {
      data.remove_prefix(static_cast<size_t>(put));
      continue;
    }
    if (put == 0) return kErrDiskFull;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return LastError();
    pollfd out{fd, POLLOUT, 0};
    int ready = poll(&out, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return LastError();
    if (ready == 0) return kErrDeviceTimeout;
    if (out.revents & (POLLERR | POLLHUP | POLLNVAL)) return kErrDeviceIo;
  }
  return kErrNone;
}

int WriteAll(File& file, std::string_view data) {
  return WriteAllTo(file.fd, data, -1);
}

int CloseFile(File& file) {
  if (file.fd < 0) return kErrNone;
  int result = close(file.fd) == 0 || errno == EINTR ? kErrNone : LastError();
  file.fd = -1;
  file.buffer.clear();
  file.at_end = false;
  return result;
}

int ReadToEnd(File& file, std::string& contents) {
  while (!file.at_end) {
    if (int err = ReadChunk(file)) {
      contents.clear();
      return err;
    }
  }
  contents.swap(file.buffer);
  return CloseFile(file);
}

int ReadWholeFile(const std::string& name, std::string& contents, const SizeCap& cap) {
  contents.clear();
  File file;
  if (int err = OpenForReading(name, cap, file)) return err;
  return ReadToEnd(file, contents);
}

bool FileHolds(const std::string& name, std::string_view contents) {
  // A file longer than contents is over this cap, before or while it is read.
  const SizeCap cap{static_cast<int64_t>(contents.size()), kErrTextFileTooLarge};
  File file;
  std::string now;
  return OpenForReading(name, cap, file) == kErrNone && ReadToEnd(file, now) == kErrNone &&
         now == contents;
}

int ReadWholeStream(int fd, std::string& contents, const SizeCap& cap) {
  contents.clear();
  File file;
  file.fd = dup(fd);
  if (file.fd < 0) return LastError();
  file.max_bytes = cap.bytes;
  file.too_large = cap.too_large;
  file.buffer.reserve(kChunkBytes);
  return ReadToEnd(file, contents);
}

int ReadExactFile(const std::string& name, std::string& contents, const SizeCap& cap) {
  contents.clear();
  File file;
  file.fd = OpenDescriptor(name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
  if (file.fd < 0) return errno == ELOOP ? kErrIsLink : LastError();
  file.path = name;
  file.max_bytes = cap.bytes;
  file.too_large = cap.too_large;
  struct stat st;
  int err = fstat(file.fd, &st) == 0 ? RegularFileCause(st) : LastError();
  if (err == kErrNone && st.st_size > cap.bytes) err = cap.too_large;
  if (err != kErrNone) return err;
  file.size = st.st_size;
  file.buffer.reserve(static_cast<size_t>(st.st_size) + 1);
  return ReadToEnd(file, contents);
}

bool FileExists(const std::string& name) {
  File file;
  return OpenFile(name, "I", file) == kErrNone;
}

namespace {

constexpr time_t kStaleAfterSeconds = 60;

// Temporaries are ".NAME" kTag "DIGITS.tmp": a form distinct enough that no
// file of the user's or of another program is taken for one.
constexpr std::string_view kTag = ".lmrconfig-";

bool IsTemporaryName(std::string_view name) {
  constexpr std::string_view kEnd = ".tmp";
  if (name.size() < 2 || name[0] != '.' || !name.ends_with(kEnd)) return false;
  name.remove_suffix(kEnd.size());
  size_t tag = name.rfind(kTag);
  if (tag == std::string_view::npos || tag < 2 || tag + kTag.size() == name.size()) return false;
  return std::all_of(name.begin() + tag + kTag.size(), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// Removes what saves into directory left when they were cut off: regular
// files of this owner under a temporary name, untouched for a minute (a
// save still running elsewhere keeps writing its own).
void RemoveStaleTemporaries(const std::string& directory) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return;
  const time_t now = time(nullptr);
  while (dirent* entry = readdir(dir)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    struct stat st;
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_mtime + kStaleAfterSeconds < now) {
      unlinkat(dirfd(dir), entry->d_name, 0);
    }
  }
  closedir(dir);
}

std::string TemporaryName(const std::string& target, unsigned long tag) {
  std::string base = DirectoryAndName(target).second.substr(0, 200);
  std::string prefix = target.substr(0, target.size() - DirectoryAndName(target).second.size());
  return prefix + "." + base + std::string(kTag) + std::to_string(tag) + ".tmp";
}

unsigned long TemporaryTag() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 20);
}

// Creates a new, empty file beside target, under a hidden name nobody else uses.
int CreateTemporary(const std::string& target, File& file) {
  unsigned long tag = TemporaryTag();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName(target, tag + attempt);
    int fd = OpenDescriptor(name, O_WRONLY | O_CREAT | O_EXCL);
    if (fd >= 0) {
      file.fd = fd;
      file.path = name;
      return kErrNone;
    }
    if (errno != EEXIST) return CreateError(name);
  }
  return ErrorFromErrno(EEXIST);
}

// An unnamed file in target's directory; false where the file system has none.
bool CreateUnnamed(const std::string& target, File& file) {
#ifdef O_TMPFILE
  int fd = OpenDescriptor(DirectoryAndName(target).first, O_WRONLY | O_TMPFILE);
  if (fd < 0) return false;
  file.fd = fd;
  file.path.clear();
  return true;
#else
  (void)target;
  (void)file;
  return false;
#endif
}

// Gives the unnamed file a temporary name beside target.
bool NameUnnamed(const std::string& target, File& file) {
  const std::string own = "/proc/self/fd/" + std::to_string(file.fd);
  unsigned long tag = TemporaryTag();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName(target, tag + attempt);
    int linked = linkat(AT_FDCWD, own.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
#ifdef AT_EMPTY_PATH
    if (linked != 0 && errno != EEXIST)
      linked = linkat(file.fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
#endif
    if (linked == 0) {
      file.path = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Writes contents into temp, flushed to disk; temp is closed after.
int FillTemporary(File& temp, const struct stat* old, std::string_view contents) {
  if (old != nullptr) {
    // Best effort: some file systems (FAT on removable media) refuse both.
    // Another user's file becomes ours, but keeps its group where we are in it.
    if (fchown(temp.fd, old->st_uid, old->st_gid) != 0) (void)!fchown(temp.fd, -1, old->st_gid);
    (void)!fchmod(temp.fd, old->st_mode & 07777);
  }
  int err = WriteAll(temp, contents);
  if (err == kErrNone && fsync(temp.fd) != 0 && errno != EINVAL) err = LastError();
  return err;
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
    } else {
      // A link to a file not there yet: follow it link by link.
      for (int depth = 0; lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode); ++depth) {
        std::error_code error;
        std::filesystem::path to = std::filesystem::read_symlink(target, error);
        if (error || depth == 40) return ErrorFromErrno(error ? error.value() : ELOOP);
        target = to.is_absolute() ? to.string()
                                  : (std::filesystem::path(target).parent_path() / to).string();
      }
    }
  }
  bool exists = stat(target.c_str(), &st) == 0;
  if (exists) {
    if (int cause = RegularFileCause(st)) return cause;
  }
  // A write-protected file stays protected, as it would against a plain open.
  if (exists && access(target.c_str(), W_OK) != 0) return LastError();
  const std::string directory = DirectoryAndName(target).first;
  RemoveStaleTemporaries(directory);
  File temp;
  int err = kErrNone;
  if (CreateUnnamed(target, temp)) {
    err = FillTemporary(temp, exists ? &st : nullptr, contents);
    if (err == kErrNone && !NameUnnamed(target, temp)) {
      CloseFile(temp);  // no way to name it here: a named temporary instead
      err = kErrNone;
    }
  }
  if (temp.path.empty() && err == kErrNone) {
    CloseFile(temp);
    err = CreateTemporary(target, temp);
    if (err == kErrNone) err = FillTemporary(temp, exists ? &st : nullptr, contents);
  }
  int close_err = CloseFile(temp);
  if (err == kErrNone) err = close_err;
  if (err == kErrNone && rename(temp.path.c_str(), target.c_str()) != 0) err = LastError();
  if (err != kErrNone) {
    if (!temp.path.empty()) unlink(temp.path.c_str());
    return err;
  }
  int dir_fd = OpenDescriptor(directory, O_RDONLY | O_DIRECTORY);
  if (dir_fd >= 0) {
    (void)fsync(dir_fd);
    close(dir_fd);
  }
  return kErrNone;
}

}  // namespace lmr
