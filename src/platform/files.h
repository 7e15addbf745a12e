// Files and directories in POSIX form.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace lmr {

// An open file. Mode letters (first character, either case): "I" read,
// "O" create or truncate for writing, "R" read and write. Closed on
// destruction.
struct File {
  int fd = -1;
  std::string path;      // the name actually opened
  std::string buffer;    // read-ahead for ReadLine
  bool at_end = false;
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();
};

// Opens by mode letter; any other letter opens nothing and returns 0. A name
// opened for reading that does not exist as typed falls back to a file in
// the same directory whose name matches ignoring case.
int OpenFile(const std::string& name, std::string_view mode, File& file);
// Reads one line without its line end (CR LF or LF). eof is set when no line
// was left to read.
int ReadLine(File& file, std::string& line, bool& eof);
int WriteAll(File& file, std::string_view data);
int CloseFile(File& file);

// Reads a whole file (case-insensitive fallback as OpenFile "I").
int ReadWholeFile(const std::string& name, std::string& contents);
// Writes a temporary file beside the target, flushes it to disk and renames
// it over the target, keeping the target's permission bits. On failure the
// target is untouched and no temporary file is left.
int WriteFileAtomically(const std::string& name, std::string_view contents);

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
