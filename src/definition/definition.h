// The definition file's records: model identity, menus, edit screens, grids,
// key maps, sheet templates, image field table and error messages. Every
// table is indexed by its own 1-based number; element 0 is unused.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "image/field_table.h"

namespace lmr {

struct MenuItem {
  std::string label;  // 13 characters
  int16_t hotkey_offset = -1;
  int16_t label_width = 0;
  int16_t row_offset = 0;
  int16_t column_offset = 0;
};

struct Menu {
  int16_t row = 0;
  int16_t column = 0;
  std::string title;  // 8 characters
  int16_t item_count = 0;
  int16_t width = 0;
  int16_t height = 0;
  int16_t selection = 0;
  int16_t key_map_index = 0;
  std::vector<MenuItem> items;  // items[0] is item 1
};

struct ScreenHeader {
  int16_t reserved1 = 0;
  int16_t reserved2 = 0;
  int16_t top_line = 0;
  int16_t left_column = 0;
  int16_t header_lines = 0;
  int16_t fixed_width = 0;
  int16_t line_count = 0;
  int16_t field_count = 0;
  int16_t current_line = 0;
  int16_t current_field = 0;
  int16_t page_count = 0;
  std::array<int16_t, 4> heading_lines{};  // SheetLine indices of headings 1-4
  int16_t footer_line = 0;
  int16_t body_line = 0;
  int16_t view_column = 0;
  int16_t view_row = 0;
  int16_t view_width = 0;
  int16_t view_height = 0;
};

struct ScreenField {
  int16_t column = 0;
  int16_t width = 0;
  int16_t scroll_left = 0;
  int16_t scroll_right = 0;
  int16_t field_kind = 0;
};

struct PrintPage {
  int16_t first_column = 0;
  int16_t first_width = 0;
  int16_t second_column = 0;
  int16_t second_width = 0;
};

struct Screen {
  ScreenHeader header;
  std::vector<std::string> lines;   // lines[0] is the label of record 0
  std::vector<ScreenField> fields;  // fields[0] is field 1
  std::vector<PrintPage> pages;
};

constexpr int kMenuCount = 7;
constexpr int kScreenCount = 6;
constexpr int kSheetLineCount = 36;
constexpr int kMessageCount = 78;
constexpr int kMessageWidth = 24;

// A text of exactly N characters held in place: a shorter one is filled
// with blanks, a longer one cut. It reads as a string_view.
template <size_t N>
class FixedText {
 public:
  FixedText() { chars_.fill(' '); }
  FixedText& operator=(std::string_view text) {
    const size_t n = std::min(text.size(), N);
    std::copy_n(text.begin(), n, chars_.begin());
    std::fill(chars_.begin() + static_cast<std::ptrdiff_t>(n), chars_.end(), ' ');
    return *this;
  }
  operator std::string_view() const { return {chars_.data(), N}; }

 private:
  std::array<char, N> chars_;
};

using MessageTable = std::array<FixedText<kMessageWidth>, kMessageCount + 1>;

struct Definition {
  std::string model_code;
  std::string model_version;
  char radio_type = '@';
  std::string status_title;
  std::vector<std::string> banner;  // up to and including the first empty line
  std::array<Menu, kMenuCount + 1> menus;
  std::array<Screen, kScreenCount + 1> screens;
  FieldTable field_table;
  std::array<std::string, kMenuCount + 1> key_maps;
  std::array<std::string, kSheetLineCount + 1> sheet_lines;
  MessageTable messages;
};

// A fault of a readable file; what() is the whole report line,
// "NAME:LINE: expected ..., found ...".
struct DefinitionFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the whole text of a definition file. file_name names it in faults.
// rich_display false maps the box characters of screen and sheet lines.
Definition ParseDefinition(std::string_view text, std::string_view file_name, bool rich_display);
// The same into a caller's Definition, as made by default, without a copy of
// its 7 KB; after a fault it is part-read.
void ParseDefinition(std::string_view text, std::string_view file_name, bool rich_display,
                     Definition& def);

// Double-line frame characters to "+", "-" and "|".
std::string MapBoxCharacters(std::string_view text);

// Made right after reading: menu 3 loses its last item unless reserve mode
// (its Up/Down wrap bindings rewritten), menu 6 selects the serial port.
void ApplyAdjustments(Definition& def, bool reserve_mode, int com_port);
// Whether ApplyAdjustments takes menu 3's last item away.
bool HidesLastServiceItem(const Definition& def, bool reserve_mode);

}  // namespace lmr
