// The bundled LMR-24 files: they load, and the definition keeps its own
// invariants (every editing rule reachable, layouts inside their lines and
// the 80 x 25 screen, image fields inside the image and apart from each
// other, menu scripts that reach their codes, the reserve-mode trim).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "definition/definition.h"
#include "image/clone_image.h"
#include "image/conversions.h"
#include "image/field_table.h"
#include "image/format.h"

namespace lmr {
namespace {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;
constexpr int kPrintWidth = 79;

std::string ReadData(const std::string& name) {
  std::ifstream in(std::string(LMR_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const Definition& Bundled() {
  static const Definition def = ParseDefinition(ReadData("lmrconfig.OVL"), "lmrconfig.OVL", true);
  return def;
}

std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(text.substr(at, end - at));
  }
  EXPECT_EQ(at, text.size()) << "text after the last CR LF";
  return lines;
}

// The factory image as the clone-file lines give it.
CloneImage FactoryImage() {
  CloneImage image;
  std::vector<std::string> lines = SplitCrLf(ReadData("lmrconfig.INI"));
  for (size_t i = 2; i < lines.size(); ++i) {
    WriteBytes(image, static_cast<int>(HexValueUnsigned(lines[i].substr(0, 4))),
               HexToBytes(lines[i].substr(6)));
  }
  return image;
}

int ScreenCode(int s) {
  return 60 + s;
}

// Every kind that has an editing rule.
std::vector<int> RuleKinds() {
  std::vector<int> kinds = {2,   31,  32,  33,  34,  35,  36,  38,  39,  40,  41,  42,  43,  44,
                            46,  64,  65,  67,  68,  69,  70,  91,  92,  93,  101, 102, 103, 104,
                            105, 107, 108, 109, 110, 111, 131, 132, 133, 134, 136, 137, 169, 170};
  for (int k = 4; k <= 12; ++k) kinds.push_back(k);
  for (int k = 21; k <= 30; ++k) kinds.push_back(k);
  for (int k = 47; k <= 63; ++k) kinds.push_back(k);
  for (int k = 71; k <= 90; ++k) kinds.push_back(k);
  for (int k = 94; k <= 98; ++k) kinds.push_back(k);
  for (int k = 121; k <= 126; ++k) kinds.push_back(k);
  for (int k = 161; k <= 168; ++k) kinds.push_back(k);
  return kinds;
}

bool HasRule(int kind) {
  static const std::vector<int> kinds = RuleKinds();
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// One value on one screen: the kind its rule dispatches on and where it lives.
struct Placed {
  int screen;  // 1..6
  int field;   // 1-based
  int record;  // 0-based
  ResolvedField at;
};

std::vector<Placed> EveryValue(const Definition& def) {
  std::vector<Placed> out;
  for (int s = 1; s <= kScreenCount; ++s) {
    const Screen& screen = def.screens[s];
    for (size_t f = 0; f < screen.fields.size(); ++f) {
      for (int r = 0; r < screen.header.line_count; ++r) {
        ResolvedField at =
            ResolveField(def.field_table, ScreenCode(s), screen.fields[f].field_kind, r);
        if (at.kind != 0) out.push_back({s, static_cast<int>(f) + 1, r, at});
      }
    }
  }
  return out;
}

// The bits a value's editing rule reads or writes, as (address, bit).
std::vector<std::pair<int, int>> Footprint(const Placed& p) {
  const ResolvedField& f = p.at;
  std::vector<std::pair<int, int>> bits;
  auto bytes = [&](int address, int count) {
    for (int a = address; a < address + count; ++a) {
      for (int b = 0; b < 8; ++b) bits.push_back({a, b});
    }
  };
  auto range = [&](int address, int from, int to) {
    for (int b = from; b <= to; ++b) bits.push_back({address, b});
  };
  const int a = f.address;
  switch (f.kind) {
    case 71:
    case 73:  // the word's fifth digit ends in the high nibble of byte 3
      bytes(a, 2);
      range(a + 2, 4, 7);
      break;
    case 72:
    case 74:  // the tone word starts in the low nibble of its first byte
      range(a, 0, 3);
      bytes(a + 1, 1);
      break;
    case 101:
    case 121:
    case 124:  // the eighth digit belongs to other data
      bytes(a, 3);
      range(a + 3, 4, 7);
      break;
    case 21:
    case 23:
    case 25:
    case 27:
    case 29:
    case 31:
    case 33:
    case 91:
    case 169:
      range(a, 4, 7);
      break;
    case 22:
    case 24:
    case 26:
    case 28:
    case 30:
    case 32:
    case 92:
    case 170:
      range(a, 0, 3);
      break;
    case 87:
    case 88:
    case 89:  // bit 5 is kept for other data
      range(a, 0, 4);
      bits.push_back({a, f.bit_a});
      bits.push_back({a, f.bit_b});
      break;
    case 90:
      bits.push_back({a - 1, 5});
      bits.push_back({a, 5});
      break;
    case 96:
      bits.push_back({a - 1, f.bit_b});
      bits.push_back({a, f.bit_a});
      break;
    case 131:
    case 132:
    case 133:
      for (int k = f.bit_a - 1; k <= f.bit_b - 1; ++k) bits.push_back({a + k / 8, 7 - k % 8});
      break;
    case 161:
    case 162:
    case 163:
    case 164:
    case 165:
    case 166:
    case 167:
    case 168:
      bytes(a - 8, 1);
      bytes(a, 1);
      break;
    case 64:
      bytes(a, f.length);
      bits.push_back({0x01D, 6});
      break;
    case 110:
      bytes(a, f.length);
      bits.push_back({0x306 + 8 * p.record, 3});
      break;
    case 136:
      bytes(a, f.length);
      bits.push_back({0x053 + 4 * p.record, 6});
      break;
    case 70:
      bytes(a, 1);
      bits.push_back({0x01C, 4});
      break;
    case 2:
    case 34:
    case 35:
    case 36:
    case 61:
    case 62:
    case 63:
    case 65:
    case 93:
    case 102:
    case 103:
      bytes(a, f.length);
      break;
    default:
      if ((f.kind >= 4 && f.kind <= 10) || (f.kind >= 47 && f.kind <= 60) || f.kind == 68 ||
          f.kind == 69) {
        bytes(a, 1);
      } else {  // lists coded in up to three bits
        for (int b : {f.bit_a, f.bit_b, f.bit_c}) bits.push_back({a, b});
      }
  }
  std::sort(bits.begin(), bits.end());
  bits.erase(std::unique(bits.begin(), bits.end()), bits.end());
  return bits;
}

std::string Where(const Placed& p) {
  return "screen " + std::to_string(ScreenCode(p.screen)) + " field " + std::to_string(p.field) +
         " record " + std::to_string(p.record) + " kind " + std::to_string(p.at.kind);
}

// ---- Loading ----------------------------------------------------------------

TEST(BundledFiles, DefinitionLoadsWithItsIdentity) {
  const std::string text = ReadData("lmrconfig.OVL");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "lines end with CR LF";
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
  const Definition& def = Bundled();
  EXPECT_EQ(def.model_code, "2417");
  EXPECT_TRUE(IsBcdBytes(HexToBytes(def.model_code))) << "the identity reply is checked as BCD";
  EXPECT_EQ(def.model_version, "0001");
  EXPECT_EQ(def.radio_type, '@');
  EXPECT_FALSE(def.status_title.empty());
  ASSERT_GE(def.banner.size(), 2u);
  EXPECT_TRUE(def.banner.back().empty());
  for (int m = 1; m <= kMessageCount; ++m) {
    EXPECT_EQ(def.messages[m].size(), 24u);
    EXPECT_FALSE(TrimRight(def.messages[m]).empty()) << "message " << m;
  }
}

TEST(BundledFiles, PlainDisplayMapsEveryFrameCharacter) {
  const Definition def = ParseDefinition(ReadData("lmrconfig.OVL"), "lmrconfig.OVL", false);
  auto ascii = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
  };
  for (int k = 1; k <= kSheetLineCount; ++k) EXPECT_TRUE(ascii(def.sheet_lines[k])) << k;
  for (int s = 1; s <= kScreenCount; ++s) {
    for (const std::string& line : def.screens[s].lines) EXPECT_TRUE(ascii(line)) << line;
  }
  // The rich form draws a double-line frame.
  const Definition& rich = Bundled();
  for (int s = 1; s <= kScreenCount; ++s) {
    const ScreenHeader& h = rich.screens[s].header;
    EXPECT_EQ(rich.sheet_lines[h.heading_lines[0]].front(), '\xC9');
    EXPECT_EQ(rich.sheet_lines[h.heading_lines[0]].back(), '\xBB');
    EXPECT_EQ(rich.sheet_lines[h.body_line].front(), '\xBA');
    EXPECT_EQ(rich.sheet_lines[h.footer_line].front(), '\xC8');
    EXPECT_EQ(rich.sheet_lines[h.footer_line].back(), '\xBC');
  }
}

TEST(BundledFiles, DefaultImageIsACompleteCloneFile) {
  const Definition& def = Bundled();
  const std::vector<std::string> lines = SplitCrLf(ReadData("lmrconfig.INI"));
  ASSERT_EQ(lines.size(), 66u);
  EXPECT_EQ(lines[0], def.model_code + def.model_version);
  ASSERT_EQ(lines[1].size(), 17u);
  EXPECT_EQ(lines[1].substr(0, 2), std::string("#") + def.radio_type);
  for (int i = 0; i < 64; ++i) {
    const std::string& line = lines[2 + i];
    ASSERT_EQ(line.size(), 38u) << line;
    EXPECT_EQ(HexValueUnsigned(line.substr(0, 4)), static_cast<uint32_t>(16 * i));
    EXPECT_EQ(line.substr(4, 2), "10");
    EXPECT_TRUE(AllCharsIn(line, "0123456789ABCDEF")) << line;
  }
  const CloneImage image = FactoryImage();
  EXPECT_TRUE(ImageIsValid(image, def.model_code));
  EXPECT_EQ(lines[1].substr(2), ReadBytes(image, kNameTextAddress, kNameTextLength));
  // The factory state is already what the clean-up makes of it.
  CloneImage normal = image;
  NormalizeImage(normal, def.model_code);
  EXPECT_EQ(normal.bytes, image.bytes);
}

// ---- Screens ----------------------------------------------------------------

TEST(BundledDefinition, EveryRuleKindIsReachable) {
  const Definition& def = Bundled();
  std::set<int> reachable;
  for (const Placed& p : EveryValue(def)) reachable.insert(p.at.kind);
  for (int kind : RuleKinds()) EXPECT_TRUE(reachable.count(kind)) << "kind " << kind;
  for (int kind : reachable) EXPECT_TRUE(HasRule(kind)) << "kind " << kind << " edits nothing";
  // The grid screens' own kinds only select grid rows.
  const int bases[] = {142, 140};
  const FieldGrid* grids[] = {&def.field_table.grid5, &def.field_table.grid6};
  for (int g = 0; g < 2; ++g) {
    const Screen& screen = def.screens[5 + g];
    EXPECT_EQ(grids[g]->rows, screen.header.field_count);
    EXPECT_EQ(grids[g]->cols, screen.header.line_count);
    for (const ScreenField& f : screen.fields) {
      EXPECT_FALSE(HasRule(f.field_kind)) << f.field_kind;
      EXPECT_GE(f.field_kind - bases[g], 1);
      EXPECT_LE(f.field_kind - bases[g], grids[g]->rows);
    }
  }
}

TEST(BundledDefinition, FieldsLieInsideTheirLines) {
  const Definition& def = Bundled();
  for (int s = 1; s <= kScreenCount; ++s) {
    SCOPED_TRACE("screen " + std::to_string(ScreenCode(s)));
    const Screen& screen = def.screens[s];
    const ScreenHeader& h = screen.header;
    const std::string& body = def.sheet_lines[h.body_line];
    const int length = static_cast<int>(body.size());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(def.sheet_lines[h.heading_lines[i]].size(), body.size());
    EXPECT_EQ(def.sheet_lines[h.footer_line].size(), body.size());
    ASSERT_EQ(static_cast<int>(screen.lines.size()), h.line_count);
    ASSERT_EQ(static_cast<int>(screen.fields.size()), h.field_count);
    EXPECT_LE(h.fixed_width, std::min<int>(length, h.view_width));
    std::vector<int> owner(static_cast<size_t>(length) + 1, 0);
    for (const std::string& label : screen.lines) {
      EXPECT_LE(label.size(), body.size()) << label;
      for (size_t c = 0; c < label.size(); ++c) {
        if (label[c] != ' ' && label[c] != body[c]) owner[c + 1] = -1;  // label text
      }
    }
    for (size_t i = 0; i < screen.fields.size(); ++i) {
      const ScreenField& f = screen.fields[i];
      SCOPED_TRACE("field " + std::to_string(i + 1));
      ASSERT_GE(f.column, 2);
      ASSERT_LE(f.column + f.width - 1, length);
      for (int c = f.column; c < f.column + f.width; ++c) {
        EXPECT_EQ(owner[c], 0) << "column " << c << " already taken";
        EXPECT_EQ(body[c - 1], ' ') << "column " << c << " is frame";
        owner[c] = static_cast<int>(i) + 1;
      }
      // Horizontal scrolling brings the field whole into the view and never
      // scrolls left of the first page column.
      if (f.column + f.width - 1 <= h.fixed_width) {
        EXPECT_EQ(f.scroll_left, h.fixed_width) << "a fixed field scrolls back to the start";
      } else {
        EXPECT_GE(f.scroll_left, h.fixed_width);
        EXPECT_LT(f.scroll_left, f.column);
      }
      EXPECT_GE(f.scroll_right, f.column + f.width);
      EXPECT_LE(f.scroll_right, length + 1);
      EXPECT_LE(f.scroll_right - f.scroll_left, h.view_width - h.fixed_width + 1);
    }
    // Every printed section stays on the paper; together they print every field.
    std::set<int> printed;
    for (const PrintPage& p : screen.pages) {
      EXPECT_LE(p.first_width + p.second_width, kPrintWidth);
      EXPECT_LE(p.first_column + p.first_width - 1, length);
      EXPECT_LE(p.second_column + p.second_width - 1, length);
      for (int c = p.first_column; c < p.first_column + p.first_width; ++c) printed.insert(c);
      for (int c = p.second_column; c < p.second_column + p.second_width; ++c) printed.insert(c);
    }
    for (const ScreenField& f : screen.fields) {
      for (int c = f.column; c < f.column + f.width; ++c) EXPECT_TRUE(printed.count(c)) << c;
    }
  }
}

TEST(BundledDefinition, ViewsFitTheScreenAndScroll) {
  const Definition& def = Bundled();
  bool scrolls_across = false;
  bool prints_in_sections = false;
  for (int s = 1; s <= kScreenCount; ++s) {
    SCOPED_TRACE("screen " + std::to_string(ScreenCode(s)));
    const ScreenHeader& h = def.screens[s].header;
    EXPECT_EQ(h.top_line, 1);
    EXPECT_EQ(h.left_column, 1);
    EXPECT_EQ(h.current_line, h.header_lines + 1);
    EXPECT_EQ(h.current_field, 1);
    EXPECT_GE(h.view_row, 1);
    EXPECT_GE(h.view_column, 1);
    EXPECT_LE(h.view_column + h.view_width - 1, kScreenCols);
    EXPECT_LE(h.view_row + h.view_height, kScreenRows - 1) << "the status line stays free";
    // The view never reaches past the page's closing line.
    EXPECT_LE(h.top_line + h.view_height, h.header_lines + h.line_count + 1);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(h.heading_lines[i] >= 1 && h.heading_lines[i] <= 36);
    EXPECT_TRUE(h.footer_line >= 1 && h.footer_line <= 36);
    EXPECT_TRUE(h.body_line >= 1 && h.body_line <= 36);
    const int width = static_cast<int>(def.sheet_lines[h.body_line].size());
    if (width > h.view_width) scrolls_across = true;
    if (def.screens[s].pages.size() >= 2) prints_in_sections = true;
    // The title of the first heading line clears the top-menu hint (columns 2-18).
    EXPECT_GE(def.sheet_lines[h.heading_lines[0]].find('['), 19u);
  }
  EXPECT_TRUE(scrolls_across);
  EXPECT_TRUE(prints_in_sections);
  const ScreenHeader& channels = def.screens[1].header;
  EXPECT_EQ(channels.line_count, 24);
  EXPECT_GT(channels.header_lines + channels.line_count, channels.view_height)
      << "the channel screen scrolls vertically";
}

// ---- Image fields -----------------------------------------------------------

TEST(BundledDefinition, StoredFormsMatchTheFixedLocations) {
  const auto& fields = Bundled().field_table.fields;
  struct Expect {
    int kind, address, length, bit_a, bit_b, bit_c;
  };
  const Expect cases[] = {
      {71, 0x060, 3, 7, 6, -1}, {73, 0x064, 3, 7, 6, -1},    {72, 0x062, 2, 3, 2, 1},
      {74, 0x066, 2, 3, 2, 1},  {65, 0x040, 15, -1, -1, -1}, {33, 0x015, 1, -1, -1, -1},
      {90, -1, 1, 5, -1, -1},
  };
  for (const Expect& e : cases) {
    const ImageField& f = fields[e.kind];
    SCOPED_TRACE("kind " + std::to_string(e.kind));
    if (e.address >= 0) {
      EXPECT_EQ(f.address, e.address);
    }
    EXPECT_EQ(f.length, e.length);
    if (e.bit_a >= 0) {
      EXPECT_EQ(f.bit_a, e.bit_a);
    }
    if (e.bit_b >= 0) {
      EXPECT_EQ(f.bit_b, e.bit_b);
    }
    if (e.bit_c >= 0) {
      EXPECT_EQ(f.bit_c, e.bit_c);
    }
  }
  // Lists kept in fewer bits repeat their last bit, so a choice writes only them.
  for (int kind : {11, 12, 38, 39, 40, 41, 42, 43,  44,  46,  67,  75,  76,  77,  79, 80,
                   81, 82, 84, 85, 86, 97, 98, 108, 109, 111, 122, 123, 125, 126, 134}) {
    EXPECT_EQ(fields[kind].bit_b, fields[kind].bit_a) << kind;
    EXPECT_EQ(fields[kind].bit_c, fields[kind].bit_a) << kind;
  }
  for (int kind : {78, 83, 94, 95, 104, 105, 137})
    EXPECT_EQ(fields[kind].bit_c, fields[kind].bit_b);
  const std::pair<int, int> rows[] = {{131, 9}, {132, 10}, {133, 5}};
  for (auto [kind, digits] : rows) EXPECT_EQ(fields[kind].bit_b - fields[kind].bit_a + 1, digits);
  // Kinds without a rule point nowhere.
  for (int kind = 1; kind <= kFieldKinds; ++kind) {
    if (!HasRule(kind)) {
      EXPECT_EQ(fields[kind].length, 0) << kind;
    }
  }
}

TEST(BundledDefinition, ValuesStayInsideTheImageAndApart) {
  const Definition& def = Bundled();
  std::map<std::pair<int, int>, const Placed*> taken;
  const std::vector<Placed> values = EveryValue(def);
  for (const Placed& p : values) {
    for (auto [address, bit] : Footprint(p)) {
      ASSERT_TRUE(address >= 0 && address <= 0x3FF) << Where(p);
      ASSERT_TRUE(bit >= 0 && bit <= 7) << Where(p);
      // Model code, first channel in use, the bits the clean-up clears, the marker.
      EXPECT_FALSE(address <= 0x001 || address == 0x01B || address >= 0x3F8) << Where(p);
      EXPECT_FALSE(address == 0x01D && (bit == 0 || bit == 3)) << Where(p);
      if (address == 0x01C && bit == 4) {
        EXPECT_EQ(p.at.kind, 70);
      }
      if (address >= 0x040 && address <= 0x04E) {
        EXPECT_EQ(p.at.kind, 65);
      }
      auto [it, fresh] = taken.insert({{address, bit}, &p});
      if (!fresh) {
        const Placed& other = *it->second;
        EXPECT_TRUE(other.at.kind == p.at.kind && other.at.address == p.at.address)
            << Where(p) << " and " << Where(other) << " share bit " << bit << " of " << address;
      }
    }
  }
  // Channel record i starts at 0x060 + 16 i, and its first bit marks it unused.
  for (const Placed& p : values) {
    if (p.at.kind == 71) {
      EXPECT_EQ(p.at.address, 0x060 + 16 * p.record);
    }
  }
}

TEST(BundledDefinition, FactoryValuesShowWithoutStars) {
  const Definition& def = Bundled();
  const CloneImage image = FactoryImage();
  for (int s = 1; s <= kScreenCount; ++s) {
    const Screen& screen = def.screens[s];
    const FieldSource source{image, def.field_table, def.radio_type, ScreenCode(s)};
    for (size_t f = 0; f < screen.fields.size(); ++f) {
      for (int r = 0; r < screen.header.line_count; ++r) {
        const ScreenField& field = screen.fields[f];
        int width = field.width;
        const std::string text = FormatField(source, field.field_kind, r, width);
        const std::string where = "screen " + std::to_string(ScreenCode(s)) + " field " +
                                  std::to_string(f + 1) + " record " + std::to_string(r);
        EXPECT_EQ(width, field.width) << where << " changes its field width";
        EXPECT_EQ(text.find('*'), std::string::npos) << where << ": " << text;
        const ResolvedField at = ResolveField(def.field_table, ScreenCode(s), field.field_kind, r);
        if (at.kind != 0) {
          EXPECT_EQ(static_cast<int>(text.size()), field.width) << where;
        }
      }
    }
  }
}

// ---- Menus ------------------------------------------------------------------

TEST(BundledDefinition, MenusFitAndShowTheirHotKeys) {
  const Definition& def = Bundled();
  for (int m = 1; m <= kMenuCount; ++m) {
    const Menu& menu = def.menus[m];
    SCOPED_TRACE("menu " + std::to_string(m));
    EXPECT_EQ(menu.key_map_index, m);
    EXPECT_GE(menu.row, 1);
    EXPECT_GE(menu.column, 1);
    EXPECT_LE(menu.row + menu.height, kScreenRows - 1);
    EXPECT_LE(menu.column + menu.width, kScreenCols);
    EXPECT_EQ(menu.height, menu.item_count + 1) << "items fill the frame";
    EXPECT_EQ(menu.selection, 1);
    const std::string& map = def.key_maps[m];
    EXPECT_EQ(map.find(".:"), std::string::npos) << "the empty token binds nothing";
    EXPECT_NE(map.find(".^Q:"), std::string::npos) << "Esc closes the menu";
    for (int i = 0; i < menu.item_count; ++i) {
      const MenuItem& item = menu.items[i];
      EXPECT_EQ(item.row_offset, i + 1);
      EXPECT_GE(item.column_offset, 1);
      EXPECT_EQ(item.column_offset + item.label_width, menu.width);
      if (item.hotkey_offset < 0) continue;
      ASSERT_LT(item.hotkey_offset, item.label_width);
      const char key = static_cast<char>(std::toupper(item.label[item.hotkey_offset]));
      const std::string select = std::string(".") + key + ":m0" + std::to_string(i + 1) + ":";
      EXPECT_NE(map.find(select), std::string::npos) << item.label;
    }
  }
  // The radio identity box opens beside the radio menu.
  const Menu& radio = def.menus[4];
  EXPECT_LE(radio.row + 3 + 4, kScreenRows - 1);
  EXPECT_LE(radio.column + radio.width + 16, kScreenCols);
}

TEST(BundledDefinition, ReserveTrimKeepsTheScreenMenuWrapping) {
  const Definition& def = Bundled();
  const Menu& screens = def.menus[3];
  ASSERT_EQ(screens.item_count, 6);
  const std::string& map = def.key_maps[screens.key_map_index];
  EXPECT_NE(map.find("^U:b0106"), std::string::npos);
  EXPECT_NE(map.find("^D:n0601"), std::string::npos);
  // Printing all screens collects the jumps in screen order.
  std::string codes;
  for (size_t at = map.find(":j"); at != std::string::npos; at = map.find(":j", at + 1)) {
    codes += map.substr(at + 2, 2) + " ";
  }
  EXPECT_EQ(codes, "61 62 63 64 65 66 ");
  EXPECT_EQ(TrimRight(screens.items.back().label), " Service");
  EXPECT_EQ(screens.items.back().hotkey_offset, -1) << "no hot key reaches the trimmed item";

  Definition trimmed = def;
  ApplyAdjustments(trimmed, false, 2);
  const Menu& menu = trimmed.menus[3];
  EXPECT_EQ(menu.item_count, 5);
  EXPECT_EQ(menu.height, menu.item_count + 1);
  const std::string& trimmed_map = trimmed.key_maps[menu.key_map_index];
  EXPECT_NE(trimmed_map.find("^U:b0105"), std::string::npos);
  EXPECT_NE(trimmed_map.find("^D:n0501"), std::string::npos);
  EXPECT_EQ(trimmed_map.find("b0106"), std::string::npos);
  EXPECT_EQ(trimmed_map.find("n0601"), std::string::npos);
  EXPECT_EQ(trimmed.menus[6].selection, 2);

  Definition reserve = def;
  ApplyAdjustments(reserve, true, 1);
  EXPECT_EQ(reserve.menus[3].item_count, 6);
  EXPECT_EQ(reserve.key_maps[3], map);
}

// ---- Messages ---------------------------------------------------------------

TEST(BundledDefinition, ErrorMessagesNameTheirConditions) {
  const Definition& def = Bundled();
  const std::pair<int, const char*> cases[] = {
      {1, "cancelled"},
      {24, "timeout"},
      {27, "paper"},
      {53, "File not found"},
      {61, "Disk full"},
      {64, "Bad file name"},
      {68, "Device unavailable"},
      {70, "Permission denied"},
      {76, "Path not found"},
      {77, "Radio transfer failed"},
      {78, "Clone file invalid"},
  };
  for (auto [code, words] : cases) {
    EXPECT_NE(def.messages[code].find(words), std::string::npos)
        << code << ": " << def.messages[code];
  }
  std::set<std::string> distinct(def.messages.begin() + 1, def.messages.end());
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kMessageCount));
}

}  // namespace
}  // namespace lmr
