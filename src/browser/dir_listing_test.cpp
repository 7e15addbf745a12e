/*
 * Checks the listing against real temporary directories and the formatting of single entries
 * against hand-filled records. The directory tests cover order, filtering, the shared limit,
 * clashing names and column widths. Roots depend on the machine, so they are compared with what
 * SelectableRoots returns or left out of the line comparisons. Times are built in local time
 * because the formatter shows them that way.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "browser/file_browser.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

namespace fs = std::filesystem;

// Leaving out one kind lets a test compare exact lines without knowing which roots the machine
// has.
std::vector<std::string> Lines(const std::vector<DirEntry>& entries, EntryKind except) {
  std::vector<std::string> lines;
  for (const DirEntry& e : entries) {
    if (e.kind != except) lines.push_back(ListingLine(e));
  }
  return lines;
}

std::vector<std::string> RootTargets(const std::vector<DirEntry>& entries) {
  std::vector<std::string> roots;
  for (const DirEntry& e : entries) {
    if (e.kind == EntryKind::Root) roots.push_back(e.target);
  }
  return roots;
}

std::time_t LocalTime(int year, int month, int day, int hour, int min, int sec) {
  std::tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_min = min;
  when.tm_sec = sec;
  // A negative value lets mktime work out whether daylight saving applied on that date, so the
  // hour reads back unchanged in the formatter.
  when.tm_isdst = -1;
  return std::mktime(&when);
}

TEST(ListDirectory, FilesByMaskThenDirectoriesThenRoots) {
  TempDirectory dir;
  dir.Touch("b.cln");
  dir.Touch("A.CLN");
  dir.Touch("notes.txt");
  // Matches the mask but is hidden, so it must not appear among the files.
  dir.Touch(".hidden.cln");
  dir.Touch("a long name.cln");
  dir.MakeDir("sub");
  dir.MakeDir(".config");
  // A directory whose name matches the mask must still be listed with the directories, not the
  // files.
  dir.MakeDir("Z.CLN");
  // Neither link leads to a regular file, one reaching a device and the other nothing, so both
  // must be missing from the lines although their names match.
  fs::create_symlink("/dev/null", fs::path(dir.path) / "device.cln");
  fs::create_symlink("nowhere", fs::path(dir.path) / "dangling.cln");
  fs::last_write_time(fs::path(dir.path) / "A.CLN",
                      fs::file_time_type::clock::from_sys(
                          std::chrono::system_clock::from_time_t(LocalTime(1991, 7, 15, 9, 5, 0))));

  std::vector<DirEntry> entries = ListDirectory(dir.Dir(), "*.cln", /*rich_display=*/true);
  std::vector<std::string> lines = Lines(entries, EntryKind::Root);
  // Three files and four directories, ".." among them, make the seven.
  ASSERT_EQ(lines.size(), 7u);
  // A blank sorts before a dot, which puts this name ahead of "A.CLN". Its dot is the twelfth
  // character, so the cut falls just after it.
  EXPECT_EQ(lines[0].substr(0, 13), "a long name. ");  // too long for 8 + 3: shown whole, cut
  EXPECT_EQ(lines[1], "A       .CLN 07-15-91 09:05");
  EXPECT_EQ(lines[2].substr(0, 13), "b       .cln ");
  // The parent has no date or time, so its 2 characters are followed by 25 blanks to fill the 27.
  EXPECT_EQ(lines[3], std::string("..") + std::string(25, ' '));
  EXPECT_EQ(lines[4], ".config      <DIR>         ");
  EXPECT_EQ(lines[5], "sub          <DIR>         ");
  EXPECT_EQ(lines[6], "Z       .CLN <DIR>         ");
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 27u);
  EXPECT_EQ(entries[0].target, "a long name.cln");

  EXPECT_EQ(RootTargets(entries), SelectableRoots());
  // The roots come right after the other entries, so the count of those lines is the index of the
  // first root.
  const DirEntry& first_root = entries[lines.size()];
  EXPECT_EQ(ListingLine(first_root), "[/]" + std::string(24, ' '));
}

TEST(ListDirectory, StopsAtOneHundredFilesAndDirectoriesTogether) {
  struct Case {
    int files;
    int dirs;
    size_t listed_files;
    size_t listed_dirs;  // ".." counted
  };
  // With 105 files the limit of 100 leaves no place even for "..". With 98 files two places
  // remain, for ".." and D0. With 10 files, ".." and the three directories all fit.
  for (const Case& c : {Case{105, 2, 100, 0}, Case{98, 3, 98, 2}, Case{10, 3, 10, 4}}) {
    TempDirectory dir;
    char name[16];
    for (int i = 0; i < c.files; ++i) {
      std::snprintf(name, sizeof name, "F%03d.CLN", i);
      dir.Touch(name);
    }
    for (int i = 0; i < c.dirs; ++i) dir.MakeDir("D" + std::to_string(i));
    std::vector<DirEntry> entries = ListDirectory(dir.Dir(), "*.CLN", true);
    size_t files = 0, dirs = 0;
    for (const DirEntry& e : entries) {
      files += e.kind == EntryKind::File;
      dirs += e.kind == EntryKind::Directory || e.kind == EntryKind::Parent;
    }
    EXPECT_EQ(files, c.listed_files) << c.files;
    EXPECT_EQ(dirs, c.listed_dirs) << c.files;
    EXPECT_EQ(RootTargets(entries), SelectableRoots()) << c.files;
    // The entry after the last file shows what follows: the parent if any directory was listed,
    // otherwise a root straight away.
    EXPECT_EQ(entries[files].kind, c.listed_dirs ? EntryKind::Parent : EntryKind::Root);
  }
}

// A failed read isn't reported as an error; the caller simply gets a list holding nothing but
// roots.
TEST(ListDirectory, UnreadableDirectoryListsOnlyTheRoots) {
  TempDirectory dir;
  std::vector<DirEntry> entries = ListDirectory(dir.Dir() + "/missing", "*.CLN", true);
  EXPECT_EQ(RootTargets(entries), SelectableRoots());
  EXPECT_EQ(entries.size(), SelectableRoots().size());
}

TEST(ListDirectory, NamesThatReadAlikeWhenCutAreMarkedApart) {
  TempDirectory dir;
  dir.Touch("channel-plan-north.cln");
  dir.Touch("channel-plan-south.cln");
  dir.Touch("channel-pl~1");  // a real name the marks must not repeat
  // The bare "*" is needed because one of the three names has no extension.
  std::vector<DirEntry> entries = ListDirectory(dir.Dir(), "*", true);
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[0].target, "channel-plan-north.cln");
  // Both long names are cut to "channel-plan", so both are marked, the first one included. The
  // real "channel-pl~1" is already taken, so the numbers start at 2.
  EXPECT_EQ(entries[0].name, "channel-pl~2");
  EXPECT_EQ(entries[1].name, "channel-pl~3");
  // The real name clashes with nothing and stays as it is. It comes last because "A" sorts before
  // "~".
  EXPECT_EQ(entries[2].target, "channel-pl~1");
  EXPECT_EQ(ListingLine(entries[0]).substr(0, 13), "channel-pl~2 ");
}

// Given the room, long names are shown whole and the name column is as wide
// as the longest one, a blank before the date; with less room they are cut.
TEST(ListDirectory, AWiderNameColumnShowsLongNamesWhole) {
  TempDirectory dir;
  dir.Touch("fleet-dispatch.cln");
  dir.Touch("unit-alpha-north-yard.cln");
  dir.Touch("A.CLN");
  std::vector<DirEntry> entries = ListDirectory(dir.Dir(), "*.cln", true, 40);
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[1].name, "fleet-dispatch.cln");
  EXPECT_EQ(entries[2].name, "unit-alpha-north-yard.cln");
  const int width = NameColumnWidth(entries);
  // The longest name has 25 characters, and one blank makes 26; the 40 allowed is only an upper
  // bound.
  EXPECT_EQ(width, 26);
  EXPECT_EQ(ListingLine(entries[2], width).substr(0, 26), "unit-alpha-north-yard.cln ");
  EXPECT_EQ(ListingLine(entries[0], width).size(), 26u + kListingRest);

  entries = ListDirectory(dir.Dir(), "*.cln", true, 16);
  // A width of 16 leaves 15 characters for the name and one for the blank, so the column comes out
  // at exactly 16.
  EXPECT_EQ(entries[2].name, "unit-alpha-nort");
  EXPECT_EQ(NameColumnWidth(entries), 16);
}

TEST(FormatDirEntry, NamesInEightPlusThreeColumnsWhereTheyFit) {
  struct Case {
    const char* name;
    const char* shown;
  };
  // "TEST." fits with an empty extension. "README" has no dot, ".." starts with one, "a.b.c" has
  // two and "NAME.TOOLONG" has too long an extension, so these stay as they are. Only names over
  // 12 characters are cut.
  for (const Case& c :
       {Case{"AB.CLN", "AB      .CLN"}, Case{"NONAME.CLN", "NONAME  .CLN"},
        Case{"12345678.ABC", "12345678.ABC"}, Case{"TEST.", "TEST    ."}, Case{"README", "README"},
        Case{"..", ".."}, Case{"123456789.CLN", "123456789.CL"},
        Case{"NAME.TOOLONG", "NAME.TOOLONG"}, Case{"a.b.c", "a.b.c"},
        Case{"my radio.cln", "my radio.cln"}, Case{"a-very-long-file-name.cln", "a-very-long-"}}) {
    DirEntryInfo info;
    info.name = c.name;
    info.is_regular = true;
    EXPECT_EQ(FormatDirEntry(info, true).name, c.shown) << c.name;
  }
}

TEST(FormatDirEntry, DateOrderFollowsTheDisplay) {
  DirEntryInfo info;
  info.name = "A.CLN";
  info.is_regular = true;
  info.mtime = LocalTime(1991, 7, 15, 13, 45, 6);
  DirEntryText rich = FormatDirEntry(info, true);
  EXPECT_EQ(rich.date, "07-15-91");
  EXPECT_EQ(rich.time, "13:45:06");
  EXPECT_EQ(FormatDirEntry(info, false).date, "91-07-15");
  // A year past 2000 and single-digit parts show that the leading zeros are kept.
  info.mtime = LocalTime(2005, 1, 2, 0, 0, 0);
  EXPECT_EQ(FormatDirEntry(info, false).date, "05-01-02");
}

TEST(FormatDirEntry, AttributesAndSize) {
  DirEntryInfo file;
  file.name = ".secret";
  file.is_regular = true;
  file.hidden = true;
  file.read_only = true;
  file.size = 1234;
  DirEntryText text = FormatDirEntry(file, true);
  // The places are fixed, with D second, S fourth, H fifth and R sixth; an underscore marks one
  // that is unset, so hidden and read-only give "____HR".
  EXPECT_EQ(text.attributes, "____HR");
  EXPECT_EQ(text.size, "      1234");

  DirEntryInfo dir;
  dir.name = "sub";
  dir.is_dir = true;
  EXPECT_EQ(FormatDirEntry(dir, true).attributes, "_D____");
  // The text for a directory fills the same 10 columns as a padded file size, keeping the column
  // aligned.
  EXPECT_EQ(FormatDirEntry(dir, true).size, "<DIR>     ");

  // With neither the directory nor the regular flag set, the entry counts as a system one.
  DirEntryInfo device;
  device.name = "null";
  EXPECT_EQ(FormatDirEntry(device, true).attributes, "___S__");
}

}  // namespace
}  // namespace lmr
