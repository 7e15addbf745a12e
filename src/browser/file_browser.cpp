#include "browser/file_browser.h"

#include <algorithm>

#include "platform/paths.h"
#include "widgets/widgets.h"

namespace lmr {
namespace {

// The list's frame shows width - 2 characters of its title; a long path
// keeps its end, where the directory the user is in stands.
std::string ListingTitle(const std::string& path, int width) {
  const size_t room = static_cast<size_t>(width - 2);
  return path.size() <= room ? path : ".." + path.substr(path.size() - (room - 2));
}

// Puts the program's current directory back however the browser ends.
struct DirectoryKept {
  std::string path;
  DirectoryKept() { CurrentDirectory(path); }
  ~DirectoryKept() { ChangeDir(path); }
  DirectoryKept(const DirectoryKept&) = delete;
  DirectoryKept& operator=(const DirectoryKept&) = delete;
};

}  // namespace

int FileBrowser(Ui& ui, std::string& directory, std::string& name) {
  const DirectoryKept kept;
  const int row = ui.display.cursor.row, col = ui.display.cursor.col;
  int result = 1;
  for (;;) {
    // Entering and reading back gives the absolute form; a directory that
    // cannot be entered leaves the one before.
    ChangeDir(directory);
    CurrentDirectory(directory);
    // The box grows with the longest name, as far as the screen goes.
    const int widest = std::max(kNameWidth, ui.display.cols - col - 1 - kListingRest);
    std::vector<DirEntry> entries = ListDirectory(directory, name, ui.rich_display, widest);
    const int name_width = NameColumnWidth(entries);
    std::string list;
    for (const DirEntry& e : entries) list += ListingLine(e, name_width);
    const int width = name_width + kListingRest;
    std::string item = list.substr(0, static_cast<size_t>(width));
    ui.display.MoveTo(row, col);
    if (PopupList(ui, item, ListingTitle(JoinPath("", directory, name), width), list, 10, 7, 0) !=
        KeyEnter) {
      name.clear();
      break;
    }
    // Every line names one entry (ListDirectory keeps the names apart).
    auto chosen = std::find_if(entries.begin(), entries.end(), [&](const DirEntry& e) {
      return ListingLine(e, name_width) == item;
    });
    if (chosen == entries.end()) continue;
    if (chosen->kind == EntryKind::File) {
      name = chosen->target;
      result = 0;
      break;
    }
    directory =
        chosen->kind == EntryKind::Root ? chosen->target : JoinPath("", directory, chosen->target);
  }
  ui.display.MoveTo(row, col);
  return result;
}

std::string BrowseFiles(Ui& ui, const std::string& path) {
  SplitName split = SplitPath(path);
  std::string directory = split.directory;
  if (directory.empty()) CurrentDirectory(directory);
  if (directory.empty()) directory = "/";
  std::string name = split.name;
  FileBrowser(ui, directory, name);
  return JoinPath("", directory, name);
}

}  // namespace lmr
