/*
 * Turns the text of a definition file into a Definition in one forward pass, then adapts that
 * record to the run. ParseDefinition moves a single ItemReader through the items in file order, so
 * the order of the reads is the file format: counts come before the vectors they size, and screen
 * headers before the grids. Integers first try a quick reader; an item it refuses, or a value out
 * of range, goes to a general reader together with a name for the fault. ApplyAdjustments works on
 * the finished record and is not repeatable: a second call can take another item from menu 3.
 */
#include "definition/definition.h"

#include <array>
#include <cstdio>
#include <span>
#include <type_traits>

#include "definition/definition_items.h"
#include "image/conversions.h"

namespace lmr {
namespace {

// The frame characters of the DOS code page as plain ASCII. Kept out of the
// reader's line: the batch commands never map.
[[gnu::noinline]] void MapBoxes(std::string& text) {
  // Built at compile time with an entry for each of the 256 byte values, so mapping a line costs
  // one lookup per character instead of a search through kFrom.
  static constexpr auto kMap = [] {
    constexpr std::string_view kFrom =
        "\xC9\xCB\xD1\xBB\xCC\xCE\xD8\xB9\xC8\xCA\xCF\xBC\xCD\xB3\xBA";
    // Pairs with kFrom by position, so both must keep the same length, now 15. The thirteenth
    // byte, \xCD, takes the thirteenth character, '-'.
    constexpr std::string_view kTo = "++++++++++++-||";
    std::array<char, 256> map{};
    // Starts from the identity, so letters, blanks and other bytes absent from kFrom pass through
    // unchanged.
    for (int c = 0; c < 256; ++c) map[c] = static_cast<char>(c);
    for (size_t i = 0; i < kFrom.size(); ++i) map[static_cast<unsigned char>(kFrom[i])] = kTo[i];
    return map;
  }();
  // The cast keeps the index within 0 to 255: where char is signed, \xC9 would otherwise index at
  // -55. One byte replaces one byte, so columns do not shift.
  for (char& c : text) c = kMap[static_cast<unsigned char>(c)];
}

// An integer member of a record and its name in faults; a count is at least 1.
template <class Record>
struct IntegerField {
  const char* name;
  int16_t Record::*member;
  // Set for the numbers that later size a vector. A 0 is then handed to ReadCount instead of being
  // accepted.
  bool count = false;
};

// Fields listed in a table of their own (rather than at the call) keep the
// reader's code small: it runs once per start-up, mostly from cold memory.
template <class Record>
using IntegerFields = std::span<const IntegerField<Record>>;

// An integer item in any form but the plain one, or a count below 1: read,
// or reported, by the general readers.
template <class Record>
[[gnu::noinline, gnu::cold]] int16_t ReadOtherInteger(ItemReader& r, const ItemName::Part& record,
                                                      const ItemName::Part& suffix,
                                                      const IntegerField<Record>& f) {
  // The name is put together here, on the rare path, so plain integers cost no text building. The
  // third ScreenField of screen 2 gives "ScreenField 3 Width of screen 2".
  const ItemName what(record, " ", f.name, suffix);
  return f.count ? ReadCount(r, what) : ReadInteger(r, what);
}

// Reads the integers of one record; faults name them "<record> <field><suffix>".
template <class Record>
[[gnu::always_inline]] inline void ReadIntegers(ItemReader& r, const ItemName::Part& record,
                                                const ItemName::Part& suffix,
                                                std::type_identity_t<IntegerFields<Record>> fields,
                                                Record& into) {
  // Table order is file order: swapping two entries would store one field's number in the other.
  for (const IntegerField<Record>& f : fields) {
    int16_t& target = into.*f.member;
    const size_t at = r.pos;
    if (ReadPlainInteger(r, target) && (!f.count || target >= 1)) continue;
    // The quick reader has already gone past a count such as 0. Stepping back lets the general
    // reader see that same item rather than the one after it.
    r.pos = at;
    target = ReadOtherInteger(r, record, suffix, f);
  }
}

// Reads records one after another, numbered from 1 after name in faults.
template <class Record>
[[gnu::noinline]] void ReadRecords(ItemReader& r, std::string_view name,
                                   const ItemName::Part& suffix,
                                   std::type_identity_t<IntegerFields<Record>> fields,
                                   std::span<Record> records) {
  for (size_t i = 0; i < records.size(); ++i) {
    ReadIntegers(r, {name, static_cast<int>(i) + 1}, suffix, fields, records[i]);
  }
}

// Reads an integer that must lie in lo to hi, both included. A plain value in range returns at
// once; otherwise the position goes back and ReadIndex takes the same item with its full name and
// the bounds.
int16_t ReadIndexField(ItemReader& r, ItemName::Part record, const char* name,
                       ItemName::Part suffix, int lo, int hi) {
  const size_t at = r.pos;
  int16_t value;
  if (ReadPlainInteger(r, value) && value >= lo && value <= hi) return value;
  r.pos = at;
  return ReadIndex(r, ItemName(record, " ", name, suffix), lo, hi);
}

// A record's fields are split into several tables wherever the file has an item of another kind
// between them; here the menu title separates place from size.
constexpr IntegerField<Menu> kMenuPlace[] = {{"Row", &Menu::row}, {"Column", &Menu::column}};
constexpr IntegerField<Menu> kMenuSize[] = {{"ItemCount", &Menu::item_count, true},
                                            {"Width", &Menu::width},
                                            {"Height", &Menu::height},
                                            {"Selection", &Menu::selection}};
constexpr IntegerField<MenuItem> kMenuItem[] = {{"HotkeyOffset", &MenuItem::hotkey_offset},
                                                {"LabelWidth", &MenuItem::label_width},
                                                {"RowOffset", &MenuItem::row_offset},
                                                {"ColumnOffset", &MenuItem::column_offset}};
constexpr IntegerField<ScreenHeader> kScreenLayout[] = {
    {"Reserved1", &ScreenHeader::reserved1},
    {"Reserved2", &ScreenHeader::reserved2},
    {"TopLine", &ScreenHeader::top_line},
    {"LeftColumn", &ScreenHeader::left_column},
    {"HeaderLines", &ScreenHeader::header_lines},
    {"FixedWidth", &ScreenHeader::fixed_width},
    {"LineCount", &ScreenHeader::line_count, true},
    {"FieldCount", &ScreenHeader::field_count, true}};
constexpr IntegerField<ScreenHeader> kScreenPages[] = {
    {"PageCount", &ScreenHeader::page_count, true}};
constexpr IntegerField<ScreenHeader> kScreenView[] = {
    {"FooterLine", &ScreenHeader::footer_line}, {"BodyLine", &ScreenHeader::body_line},
    {"ViewColumn", &ScreenHeader::view_column}, {"ViewRow", &ScreenHeader::view_row},
    {"ViewWidth", &ScreenHeader::view_width},   {"ViewHeight", &ScreenHeader::view_height}};
constexpr IntegerField<ScreenField> kScreenField[] = {{"Column", &ScreenField::column},
                                                      {"Width", &ScreenField::width},
                                                      {"ScrollLeft", &ScreenField::scroll_left},
                                                      {"ScrollRight", &ScreenField::scroll_right},
                                                      {"FieldKind", &ScreenField::field_kind}};
constexpr IntegerField<PrintPage> kPrintPage[] = {{"FirstColumn", &PrintPage::first_column},
                                                  {"FirstWidth", &PrintPage::first_width},
                                                  {"SecondColumn", &PrintPage::second_column},
                                                  {"SecondWidth", &PrintPage::second_width}};
constexpr IntegerField<ImageField> kImageField[] = {{"Address", &ImageField::address},
                                                    {"Length", &ImageField::length},
                                                    {"BitA", &ImageField::bit_a},
                                                    {"BitB", &ImageField::bit_b},
                                                    {"BitC", &ImageField::bit_c}};

// Reads one menu: its header in three stretches around the title and the key map index, then as
// many items as ItemCount says.
void ReadMenu(ItemReader& r, int m, Menu& menu) {
  const ItemName::Part of(" of menu ", m);
  ReadIntegers(r, "MenuHeader", of, kMenuPlace, menu);
  menu.title = ReadFixed(r, 8, ItemName("MenuHeader Title", of));
  ReadIntegers(r, "MenuHeader", of, kMenuSize, menu);
  // The upper bound is the number of key maps, so a menu that was read can index key_maps
  // directly.
  menu.key_map_index = ReadIndexField(r, "MenuHeader", "KeyMapIndex", of, 1, kMenuCount);
  // ItemCount is at least 1 by now, so the cast cannot turn a negative number into a huge size.
  menu.items.resize(static_cast<size_t>(menu.item_count));
  for (int i = 1; i <= menu.item_count; ++i) {
    MenuItem& item = menu.items[i - 1];
    const ItemName::Part record("MenuItem ", i);
    item.label = ReadFixed(r, 13, ItemName(record, " Label", of));
    ReadIntegers(r, record, of, kMenuItem, item);
  }
}

// Reads one screen: header, line labels, fields and print pages, in that order. The later parts
// take their lengths from the header.
void ReadScreen(ItemReader& r, int s, bool rich_display, Screen& screen) {
  const ItemName::Part of(" of screen ", s);
  ScreenHeader& h = screen.header;
  ReadIntegers(r, "ScreenHeader", of, kScreenLayout, h);
  // The cursor starts on a line of the page and on a field that exists.
  h.current_line =
      ReadIndexField(r, "ScreenHeader", "CurrentLine", of, 1, h.header_lines + h.line_count);
  // FieldCount comes from kScreenLayout above, which therefore has to be read first. With 12
  // fields, 1 to 12 is accepted.
  h.current_field = ReadIndexField(r, "ScreenHeader", "CurrentField", of, 1, h.field_count);
  ReadIntegers(r, "ScreenHeader", of, kScreenPages, h);
  for (int k = 1; k <= static_cast<int>(h.heading_lines.size()); ++k) {
    int16_t& line = h.heading_lines[k - 1];
    if (ReadPlainInteger(r, line)) continue;
    line = ReadInteger(r, ItemName("ScreenHeader ", {"HeadingLine", k}, of));
  }
  ReadIntegers(r, "ScreenHeader", of, kScreenView, h);
  screen.lines.reserve(static_cast<size_t>(h.line_count));
  for (int i = 1; i <= h.line_count; ++i) {
    screen.lines.emplace_back(ReadString(r, ItemName({"ScreenLine ", i}, of)));
    // Mapping is done on the stored copy, after reading, so the reader sees the file's own bytes
    // in both display modes.
    if (!rich_display) MapBoxes(screen.lines.back());
  }
  screen.fields.resize(static_cast<size_t>(h.field_count));
  // The vector is sized beforehand because ReadRecords fills existing elements. The record type is
  // spelled out since it cannot be deduced from a vector passed as a span.
  ReadRecords<ScreenField>(r, "ScreenField ", of, kScreenField, screen.fields);
  screen.pages.resize(static_cast<size_t>(h.page_count));
  ReadRecords<PrintPage>(r, "PrintPage ", of, kPrintPage, screen.pages);
}

// FieldCount rows by LineCount columns of its screen, row after row.
FieldGrid ReadGrid(ItemReader& r, int s, const ScreenHeader& h) {
  // The grid has no counts of its own in the file; a wrong header count would shift the items read
  // after it.
  FieldGrid grid;
  grid.rows = h.field_count;
  grid.cols = h.line_count;
  grid.cells.reserve(static_cast<size_t>(grid.rows * grid.cols));
  for (int row = 1; row <= grid.rows; ++row) {
    for (int col = 1; col <= grid.cols; ++col) {
      int16_t cell;
      if (!ReadPlainInteger(r, cell)) {
        cell = ReadInteger(r, ItemName({"FieldGrid ", s}, {" row ", row}, {" column ", col}));
      }
      // Cells go in row by row, so row r, column c, both from 1, lands at (r - 1) * cols + c - 1.
      // With 24 columns, row 2, column 1 is cell 24.
      grid.cells.push_back(cell);
    }
  }
  return grid;
}

std::string TwoDigits(int n) {
  // Pads to two digits, 5 to "05", as the key map scripts write item numbers. The buffer has room
  // for any int.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

}  // namespace

std::string MapBoxCharacters(std::string_view text) {
  std::string out(text);
  MapBoxes(out);
  return out;
}

Definition ParseDefinition(std::string_view text, std::string_view file_name, bool rich_display) {
  Definition def;
  ParseDefinition(text, file_name, rich_display, def);
  return def;
}

// def has to be freshly made: banner and screen lines are appended, so a used one would keep its
// old lines in front of the new.
void ParseDefinition(std::string_view text, std::string_view file_name, bool rich_display,
                     Definition& def) {
  ItemReader r{text, file_name};
  def.model_code = ReadString(r, "ModelCode");
  def.model_version = ReadString(r, "ModelVersion");
  def.radio_type = ReadFixed(r, 1, "RadioType")[0];
  def.status_title = ReadString(r, "StatusTitle");
  // The banner has no count; an empty line ends it and is stored too. The body runs before the
  // test, so back() has an element to look at.
  do {
    def.banner.push_back(ReadLineItem(
        r, ItemName({"BannerText line ", static_cast<int>(def.banner.size()) + 1}, {})));
  } while (!def.banner.back().empty());
  for (int m = 1; m <= kMenuCount; ++m) ReadMenu(r, m, def.menus[m]);
  for (int s = 1; s <= kScreenCount; ++s) ReadScreen(r, s, rich_display, def.screens[s]);
  // Grids 5 and 6 follow all the screens in the file, and their sizes come from the headers of
  // those two screens.
  def.field_table.grid5 = ReadGrid(r, 5, def.screens[5].header);
  def.field_table.grid6 = ReadGrid(r, 6, def.screens[6].header);
  for (int k = 1; k <= kMenuCount; ++k) {
    def.key_maps[k] = ReadString(r, ItemName({"MenuKeyMap ", k}, {}));
  }
  for (int k = 1; k <= kSheetLineCount; ++k) {
    def.sheet_lines[k] = ReadString(r, ItemName({"SheetLine ", k}, {}));
    if (!rich_display) MapBoxes(def.sheet_lines[k]);
  }
  // Skipping the unused element 0 makes record 1 land in fields[1], in step with the number shown
  // in faults.
  ReadRecords<ImageField>(r, "ImageField ", "", kImageField,
                          std::span(def.field_table.fields).subspan(1));
  for (int k = 1; k <= kMessageCount; ++k) {
    def.messages[k] = ReadString(r, ItemName({"ErrorMessage ", k}, {}));
  }
}

bool HidesLastServiceItem(const Definition& def, bool reserve_mode) {
  // A menu keeps at least one item.
  return !reserve_mode && def.menus[3].item_count > 1;
}

void ApplyAdjustments(Definition& def, bool reserve_mode, int com_port) {
  Menu& menu = def.menus[3];
  // Its highlight stays on an item.
  if (HidesLastServiceItem(def, reserve_mode)) {
    // The old count is kept because the key map still names the last item by it.
    const int n = menu.item_count;
    --menu.item_count;
    --menu.height;
    // Count, frame height and item vector shrink together; code that loops up to item_count relies
    // on the vector being as long.
    menu.items.pop_back();
    // A selection of 6 becomes 5 when the sixth item goes; a smaller one stays.
    if (menu.selection > menu.item_count) menu.selection = menu.item_count;
    if (menu.key_map_index >= 1 && menu.key_map_index <= kMenuCount) {
      std::string& map = def.key_maps[menu.key_map_index];
      // Up from the first item and Down from the last wrap around. With n = 6, "^U:b0106" becomes
      // "^U:b0105" and "^D:n0601" becomes "^D:n0501"; left alone, they would still name the
      // removed item.
      map = ReplaceAll(map, "^U:b01" + TwoDigits(n), "^U:b01" + TwoDigits(n - 1));
      map = ReplaceAll(map, "^D:n" + TwoDigits(n) + "01", "^D:n" + TwoDigits(n - 1) + "01");
    }
  }
  // Done in both modes, outside the trim: the port number serves as the item number, so port 2
  // highlights item 2.
  def.menus[6].selection = static_cast<int16_t>(com_port);
}

}  // namespace lmr
