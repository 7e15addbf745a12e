// Where the program keeps what it makes for the user's own safety (backups),
// and the checks that a directory can take a new file.
#pragma once

#include <string>

namespace lmr {

// $XDG_STATE_HOME when it is an absolute path, else ~/.local/state (the home
// directory from $HOME, else the password database). "" when neither is known.
std::string UserStateDirectory();

// Creates path and its missing parents with mode 0700 (existing directories
// are left as they are). Returns 0 or errno.
int MakePrivateDirectories(const std::string& path);

// 0 when a file can be made in the directory path: it is a directory, this
// user may write to it and its file system has room. Otherwise errno
// (ENOTDIR, EACCES, EROFS, ENOSPC, ...).
int CheckWritableDirectory(const std::string& path);

}  // namespace lmr
