// Files and directories in POSIX form.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace lmr {

// An open file. Mode letters (first character, either case): "I" read,
// "O" create or truncate for writing, "R" read and write. Closed on
// destruction.
struct File {
  int fd = -1;
  std::string path;        // the name actually opened
  std::string buffer;      // what ReadToEnd has read so far
  int64_t max_bytes = -1;  // what may be read in all; negative: no cap
  int too_large = 0;       // the error of a file over max_bytes
  int64_t bytes_read = 0;
  int64_t size = 0;  // its size when it was opened
  bool at_end = false;
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();
};

// The size cap of a kind of file, far above any real one, and the error of a
// file over it, whose advice names the cap.
struct SizeCap {
  int64_t bytes;
  int too_large;
};
constexpr SizeCap kCloneFileCap{64 * 1024, kErrCloneFileTooLarge};
constexpr SizeCap kDefinitionCap{4 * 1024 * 1024, kErrDefinitionTooLarge};
// Settings, channel CSV, manifests.
constexpr SizeCap kTextFileCap{4 * 1024 * 1024, kErrTextFileTooLarge};
constexpr SizeCap kJournalCap{64 * 1024 * 1024, kErrJournalTooLarge};

// Opens by mode letter; any other letter opens nothing and returns 0. Only
// regular files open, and the open never blocks: a directory gives 75, a
// named pipe, a device or a socket its own cause (kErrIsFifo ...), a missing
// directory on the way to a new file 76. A name opened for reading that does
// not exist as typed falls back to a file in the same directory whose name
// matches ignoring case.
int OpenFile(const std::string& name, std::string_view mode, File& file);
// OpenFile "I" for a file within cap (its error otherwise, also when it grows
// while being read).
int OpenForReading(const std::string& name, const SizeCap& cap, File& file);
// Sets the cap of a file opened for reading; a file over it already is
// closed and its error returned.
int CapReading(File& file, const SizeCap& cap);
// Reads the rest of an open file (within the cap OpenForReading set) into
// contents, then closes it; contents is empty on failure.
int ReadToEnd(File& file, std::string& contents);
int WriteAll(File& file, std::string_view data);
int CloseFile(File& file);

// The one write loop: writes all of data to fd; where fd is non-blocking and
// full it waits up to timeout_ms (negative: without limit) for room, then
// gives 24; a device that hangs up gives 57.
int WriteAllTo(int fd, std::string_view data, int timeout_ms);

// Reads a whole file within cap (case-insensitive fallback as OpenFile "I").
int ReadWholeFile(const std::string& name, std::string& contents,
                  const SizeCap& cap = kTextFileCap);
// Whether name (opened as ReadWholeFile opens it) holds exactly contents.
bool FileHolds(const std::string& name, std::string_view contents);
// Reads what an open descriptor (standard input) gives until its end,
// within cap as a file would be.
int ReadWholeStream(int fd, std::string& contents, const SizeCap& cap = kTextFileCap);
// Writes a temporary file beside the target, flushes it to disk and renames
// it over the target, keeping the target's permission bits. On failure the
// target is untouched and no temporary file is left. Where the file system
// allows, the temporary has no name until it is complete, so a crash leaves
// nothing; temporaries of earlier saves that were cut off (older than a
// minute, same owner) are removed by the next save into the directory.
int WriteFileAtomically(const std::string& name, std::string_view contents);

// Records of a job are opened by their exact names, never through a link.
// exists tells whether name is there; the result is 0 when it is absent or
// a regular file this user can read and write, else the cause: a link
// kErrIsLink, a FIFO kErrIsFifo, a device kErrIsDevice, a directory
// kErrPathAccess, an unreadable file kErrPermissionDenied.
int PlainFileState(const std::string& name, bool& exists);
// Reads a whole file by its exact name, without following a link and
// without blocking on a FIFO; 53 when it is not there.
int ReadExactFile(const std::string& name, std::string& contents, const SizeCap& cap);

// Name as typed when it exists, else the case-insensitive match in the same
// directory, else the name as typed.
std::string ResolveNameIgnoringCase(const std::string& name);
bool FileExists(const std::string& name);
int ChangeDir(const std::string& path);
int CurrentDirectory(std::string& directory);  // absolute, no trailing "/" but for "/"

// The running executable's full path (argv0 as a fallback) and the data-file
// lookup: the program directory, then ../share/lmrconfig/ beside it. Returns
// the path found, or the program-directory path when neither exists.
std::string OwnProgramPath(const char* argv0);
std::string FindDataFile(const std::string& program_dir, const std::string& name);
// Opens the file FindDataFile finds for reading within cap, trying each
// place once; path is the name FindDataFile gives.
int OpenDataFile(const std::string& program_dir, const std::string& name, const SizeCap& cap,
                 File& file, std::string& path);
// A program of the suite that the front program executes: the program
// directory, then ../libexec/lmrconfig/ beside it; as FindDataFile otherwise.
std::string FindHelperProgram(const std::string& program_dir, const std::string& name);

// The selectable roots that stand in for drives: "/", the home directory and
// the directories mounted under /media/USER, /run/media/USER and /mnt.
std::vector<std::string> SelectableRoots();

struct DirEntryInfo {
  std::string name;
  bool is_dir = false;
  bool is_regular = false;
  bool hidden = false;     // name starts with "." (not "..")
  bool read_only = false;  // not writable
  std::time_t mtime = 0;
  int64_t size = 0;
};
// The entries of a directory ("." left out, ".." kept), in the system's order.
int ReadDirectory(const std::string& path, std::vector<DirEntryInfo>& entries);

// Case-insensitive match of a name against a mask with "*" and "?".
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace lmr
