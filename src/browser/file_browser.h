// The directory browser behind the "FILE: " prompt: the listing of one
// directory and the walk through directories and selectable roots.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "screen/ui.h"

namespace lmr {

// Name, date, time, size text and attribute letters ("ADVSHR", "_" for a
// clear bit) of one directory entry.
struct DirEntryText {
  std::string name;  // 8 + 3 columns where it fits, else whole
  std::string date;  // "MM-DD-YY" when rich, "YY-MM-DD" when not
  std::string time;  // "HH:MM:SS"
  std::string size;  // right-aligned in 10, "<DIR>     " for a directory
  std::string attributes;
};
DirEntryText FormatDirEntry(const DirEntryInfo& info, bool rich_display);

enum class EntryKind { File, Directory, Parent, Root };

// One line of the listing.
struct DirEntry {
  EntryKind kind = EntryKind::File;
  std::string target;  // the name on disk, or the root's path
  std::string name;    // as shown, shorter than the name column
  std::string date;    // 8 characters
  std::string time;    // 8 characters
};

constexpr int kNameWidth = 13;  // the narrowest name column
constexpr int kListingWidth = 27;
constexpr int kListingRest = kListingWidth - kNameWidth;  // date and time
constexpr int kMaxListed = 100;                           // files and directories together

// Files of directory matching mask (ignoring case), then its subdirectories
// with "..", each kind sorted by name, at most kMaxListed of them; then the
// selectable roots. Hidden files and anything neither a file nor a
// directory are left out. An unreadable directory lists only the roots.
// Names are cut one short of name_width.
std::vector<DirEntry> ListDirectory(const std::string& directory, std::string_view mask,
                                    bool rich_display, int name_width = kNameWidth);
// The name column that shows every name of entries whole and leaves a
// blank after it: from kNameWidth up.
int NameColumnWidth(const std::vector<DirEntry>& entries);
// Name (name_width) + date (8) + blank + hours and minutes.
std::string ListingLine(const DirEntry& entry, int name_width = kNameWidth);

// Shows the listing at the cursor position and walks directories until a
// file is chosen (returns 0; directory and name hold it) or Esc (returns 1;
// name empty, directory the one last shown). name holds the mask on entry.
// The current directory is the same afterwards as before.
int FileBrowser(Ui& ui, std::string& directory, std::string& name);
// The chosen file with its directory, or the directory (ending in "/") after
// Esc. A path without a directory starts in the current one.
std::string BrowseFiles(Ui& ui, const std::string& path);

}  // namespace lmr
