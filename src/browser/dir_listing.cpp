/*
 * Turns a directory into the fixed-width lines a file list shows: matching files first, then
 * directories with the parent leading, then the selectable roots. Entries are read, sorted, laid
 * out to the name column and finally made distinct, so a chosen line can be traced back to one
 * entry. The shown name may be cut or marked, while the target keeps the real name for opening.
 */
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>

#include "browser/file_browser.h"
#include "image/conversions.h"

namespace lmr {

namespace {

// "AB.CLN" becomes "AB      .CLN"; names that do not fit 8 + 3 stay whole,
// cut so that a blank still parts them from the date.
std::string LayOutName(const std::string& name, int width) {
  // Fitting takes one dot, 1 to 8 characters before it and at most 3 after. "123456789.CLN" has
  // its dot at index 9, so at width 13 it is cut to the 12 characters "123456789.CL".
  size_t dot = name.find('.');
  bool fits = dot != std::string::npos && dot > 0 && dot <= 8 &&
              name.find('.', dot + 1) == std::string::npos && name.size() - dot - 1 <= 3;
  if (!fits) return name.substr(0, width - 1);
  return Trim(PadRight(8, name.substr(0, dot)) + name.substr(dot));
}

// The remainder by 100 cuts a full year to its last two digits: 1991 gives 91 and 2005 gives 05.
std::string TwoDigits(int a, int b, int c, char between) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%c%02d%c%02d", a % 100, between, b % 100, between, c % 100);
  return text;
}

// Case is ignored first; names equal but for case fall back to a plain comparison, so their order
// doesn't depend on how the directory was read.
bool ByName(const DirEntryInfo& a, const DirEntryInfo& b) {
  std::string upper_a = ToUpper(a.name), upper_b = ToUpper(b.name);
  return upper_a != upper_b ? upper_a < upper_b : a.name < b.name;
}

// The root "/" shows as "[/]", any other as its last directory: "[USBDISK]".
std::string RootName(const std::string& root, int width) {
  // Trailing slashes go first, or the last component would be empty; the size test keeps a lone
  // "/" from vanishing.
  std::string path = root;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  std::string last = path == "/" || slash == std::string::npos ? path : path.substr(slash + 1);
  return ("[" + last + "]").substr(0, width - 1);
}

// Names cut to the field could read alike; each of those is shortened to
// end in "~1", "~2"... with a blank left before the date, so every line of
// the listing names one entry.
void MakeNamesDistinct(std::vector<DirEntry>& entries, int width) {
  std::map<std::string, int> count;
  std::set<std::string> used;
  // All the names are gathered before any is changed, so a mark can't repeat a name that a later
  // entry already shows.
  for (const DirEntry& e : entries) {
    ++count[e.name];
    used.insert(e.name);
  }
  for (DirEntry& e : entries) {
    if (count[e.name] < 2) continue;
    for (int k = 1;; ++k) {
      std::string suffix = "~" + std::to_string(k);
      // The name gives up as many characters as the suffix needs: at width 13, "~2" leaves 10 and
      // "~10" leaves 9. A failed insert means the candidate is taken, and the next number is
      // tried.
      std::string candidate = e.name.substr(0, width - 1 - suffix.size()) + suffix;
      if (used.insert(candidate).second) {
        e.name = candidate;
        break;
      }
    }
  }
}

}  // namespace

DirEntryText FormatDirEntry(const DirEntryInfo& info, bool rich_display) {
  DirEntryText text;
  text.name = LayOutName(info.name, kNameWidth);
  std::tm when{};
  // The result of localtime is copied at once because it points to shared storage. If it is null,
  // the zeroed fields stand.
  if (const std::tm* local = std::localtime(&info.mtime)) when = *local;
  int year = when.tm_year + 1900, month = when.tm_mon + 1, day = when.tm_mday;
  text.date = rich_display ? TwoDigits(month, day, year, '-') : TwoDigits(year, month, day, '-');
  text.time = TwoDigits(when.tm_hour, when.tm_min, when.tm_sec, ':');
  // Whatever is neither a directory nor a regular file, such as a device, is marked S, which keeps
  // it out of the file list.
  bool system = !info.is_dir && !info.is_regular;
  text.attributes = std::string("_") + (info.is_dir ? 'D' : '_') + '_' + (system ? 'S' : '_') +
                    (info.hidden ? 'H' : '_') + (info.read_only ? 'R' : '_');
  text.size = info.is_dir ? "<DIR>     " : PadLeft(10, std::to_string(info.size));
  return text;
}

std::vector<DirEntry> ListDirectory(const std::string& directory, std::string_view mask,
                                    bool rich_display, int name_width) {
  std::vector<DirEntry> listed;
  std::vector<DirEntryInfo> found;
  // When the directory can't be read, only the roots are listed, which still gives the user a way
  // out.
  if (ReadDirectory(directory, found) == 0) {
    std::sort(found.begin(), found.end(), ByName);
    for (const DirEntryInfo& info : found) {  // files
      if (listed.size() >= kMaxListed) break;
      DirEntryText text = FormatDirEntry(info, rich_display);
      // Directories, hidden files and special files are passed over here; a read-only file, marked
      // R, stays. Directories get their own pass below, where neither the mask nor the hidden mark
      // counts.
      if (text.attributes.find_first_of("DVSH") != std::string::npos) continue;
      if (!MatchesMask(info.name, mask)) continue;
      listed.push_back(
          {EntryKind::File, info.name, LayOutName(info.name, name_width), text.date, text.time});
    }
    // A name such as "-old" sorts before "..", so the parent is moved to the front; the rotation
    // keeps the others in order. Being first, it also gets the first place left under the limit.
    auto parent = std::find_if(found.begin(), found.end(),
                               [](const DirEntryInfo& info) { return info.name == ".."; });
    if (parent != found.end()) std::rotate(found.begin(), parent, parent + 1);
    for (const DirEntryInfo& info : found) {  // directories, ".." first
      if (listed.size() >= kMaxListed) break;
      if (!info.is_dir) continue;
      if (info.name == "..") {
        listed.push_back({EntryKind::Parent, info.name, "..", "", ""});
      } else {
        listed.push_back(
            {EntryKind::Directory, info.name, LayOutName(info.name, name_width), "<DIR>   ", ""});
      }
    }
  }
  // Roots are added outside the kMaxListed limit, so a full directory can't push them out.
  for (const std::string& root : SelectableRoots()) {
    listed.push_back({EntryKind::Root, root, RootName(root, name_width), "", ""});
  }
  // This must come last, since a root or directory can read like a file once cut.
  MakeNamesDistinct(listed, name_width);
  return listed;
}

// One more than the longest name leaves the blank before the date, and the width never falls below
// kNameWidth. A longest name of 25 characters gives 26.
int NameColumnWidth(const std::vector<DirEntry>& entries) {
  size_t longest = 0;
  for (const DirEntry& e : entries) longest = std::max(longest, e.name.size());
  return std::max(kNameWidth, static_cast<int>(longest) + 1);
}

// The padding gives each line the same length, name_width plus 14, provided the name fits its
// column; FileBrowser cuts the first line off the joined list by width. Only hours and minutes of
// the time are kept.
std::string ListingLine(const DirEntry& entry, int name_width) {
  return PadRight(name_width, entry.name) + PadRight(8, entry.date) + " " +
         PadRight(5, entry.time.substr(0, 5));
}

}  // namespace lmr
