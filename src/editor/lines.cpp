/*
 * Treats the records of a screen as lines that can be copied, pasted, inserted and deleted,
 * whatever the definition's layout in memory. LinesOf works out which image bits belong to each
 * record alone, and reading, writing and moving a line go through that layout. Inserting and
 * deleting check first, then shift the lines, and last correct the numbers on all screens that
 * point to the shifted lines. A refusal comes back as a text and leaves the image as it was.
 * Setting a field on several lines goes through the parser instead.
 */
#include "editor/lines.h"

#include <algorithm>
#include <functional>
#include <set>

#include "fields/field_kinds.h"
#include "fields/parse.h"
#include "image/field_table.h"
#include "screen/codes.h"

namespace lmr {
namespace {

// Both are negative, so neither can be mistaken for a record in the owner table of LinesOf.
constexpr int kShared = -1;
constexpr int kNone = -2;

// The line number (1-based) a number field holds, or 0 for none.
int NumberOf(const CloneImage& image, const ResolvedField& f, const FieldKind& k) {
  const int b = ReadByte(image, f.address);
  switch (k.rule) {
    case Rule::kCountOrNone:
      if (GetBit(image, kNoPriorityChannel.bit, kNoPriorityChannel.address)) return 0;
      [[fallthrough]];
    case Rule::kCount:
      return b + 1 <= k.high ? b + 1 : 0;
    case Rule::kEntryNumber:
      return GetBit(image, f.bit_a, f.address) ? 0 : (b & 0x1F) + 1;
    default:
      return 0;
  }
}

// Expects n to be 1 or more. An entry number has only the low five bits, 1 to 32, and the upper
// three bits of its byte are kept.
void SetNumber(CloneImage& image, const ResolvedField& f, const FieldKind& k, int n) {
  const int b = ReadByte(image, f.address);
  if (k.rule == Rule::kEntryNumber) {
    WriteByte(image, f.address, (b & ~0x1F) | ((n - 1) & 0x1F));
  } else {
    WriteByte(image, f.address, n - 1);
  }
}

// A number that pointed to a deleted line points to none, where its rule
// has none (a count that always names a line keeps its number).
bool SetNone(CloneImage& image, const ResolvedField& f, const FieldKind& k) {
  switch (k.rule) {
    case Rule::kEntryNumber:
      SetBit(image, f.bit_a, f.address);
      return true;
    case Rule::kCountOrNone:
      SetBit(image, kNoPriorityChannel.bit, kNoPriorityChannel.address);
      return true;
    default:
      return false;
  }
}

// Every number that points to a line of layout's screen moves with it:
// moved(r) is where record r went (r itself, or -1 for deleted).
int FollowNumbers(const Definition& def, const LineLayout& layout, CloneImage& image,
                  const std::function<int(int)>& moved) {
  // Several fields or screens can resolve to the same address. Each address is handled once, or a
  // number would be moved twice.
  std::set<int> seen;
  int followed = 0;
  for (int s = 1; s <= kScreenCount; ++s) {
    const int code = ScreenCode(s);
    const Screen& screen = def.screens[s];
    for (const ScreenField& field : screen.fields) {
      for (int r = 0; r < screen.header.line_count; ++r) {
        const ResolvedField f = ResolveField(def.field_table, code, field.field_kind, r);
        const FieldKind& k = KindOf(f.kind);
        if (k.lines_of != layout.code || !seen.insert(f.address).second) continue;
        const int n = NumberOf(image, f, k);
        if (n == 0) continue;
        // A number may run past the line count and wrap round to a line. With 16 lines, 20 points
        // to record 3; if that goes to record 4, the new number is 20 - 3 + 4 = 21.
        const int line = (n - 1) % layout.count;
        const int to = moved(line);
        if (to < 0) {
          if (SetNone(image, f, k)) ++followed;
          continue;
        }
        // An insert sends the last record to layout.count, which is no line, so a number pointing
        // there stays as it is.
        if (to == line || to >= layout.count) continue;
        SetNumber(image, f, k, n - line + to);
        ++followed;
      }
    }
  }
  return followed;
}

std::vector<uint8_t> ReadBits(const CloneImage& image, const Bits& bits) {
  std::vector<uint8_t> values;
  values.reserve(bits.size());
  for (const auto& [address, bit] : bits) values.push_back(GetBit(image, bit, address));
  return values;
}

// Expects the values in the order ReadBits gave them, one for each bit.
void WriteBits(CloneImage& image, const Bits& bits, const std::vector<uint8_t>& values) {
  for (size_t i = 0; i < bits.size(); ++i)
    WriteBit(image, bits[i].second, bits[i].first, values[i]);
}

void MoveLine(const LineLayout& layout, CloneImage& image, int from, int to) {
  WriteLine(layout, image, to, ReadLine(layout, image, from));
}

// A record that lacks a field the other records hold (a blocked field)
// keeps its place: no line moves into or out of it.
bool LacksAField(const LineLayout& layout, int record) {
  // A field that is empty on every record does not count: it takes no part in line moves at all.
  for (const std::vector<Bits>& field : layout.bits) {
    if (field[record].empty() &&
        std::any_of(field.begin(), field.end(), [](const Bits& b) { return !b.empty(); })) {
      return true;
    }
  }
  return false;
}

// Why the lines from record first to the last cannot move, or "".
std::string CannotMove(const Definition& def, const LineLayout& layout, int first) {
  for (int r = first; r < layout.count; ++r) {
    if (LacksAField(layout, r)) {
      return LinesText(def, layout.code, r, r) + " lacks fields the others have: it cannot move";
    }
  }
  return "";
}

// Rejects blanks, control characters and frame characters, among them the line-drawing range 0xB3
// to 0xDA. The argument is unsigned because those codes would be negative in a signed char.
bool IsLabelChar(unsigned char c) {
  return c > ' ' && c != '|' && c != '+' && c != '-' && !(c >= 0xB3 && c <= 0xDA);
}

}  // namespace

bool LineLayout::HasLines() const {
  if (count < 2) return false;
  for (const std::vector<Bits>& field : bits) {
    for (const Bits& record : field) {
      if (!record.empty()) return true;
    }
  }
  return false;
}

// Works in two passes: the first notes which record covers each bit, the second keeps only the
// bits a record has to itself. The second cannot start earlier, as a later field or record may
// still claim a bit.
LineLayout LinesOf(const Definition& def, int code) {
  const Screen& screen = def.screens[ScreenOf(code)];
  const int count = screen.header.line_count;
  const size_t fields = screen.fields.size();
  LineLayout layout{code, count, std::vector<std::vector<Bits>>(fields, std::vector<Bits>(count))};
  // Each image bit's record, or kShared; bits outside the image belong to none.
  std::vector<int> owner(kImageSize * 8, kNone);
  // Numbers the bits through the image, so byte 3 bit 5 is 29; -1 stands for a bit outside it.
  auto index = [](const std::pair<int, int>& bit) {
    return bit.first >= 0 && bit.first < kImageSize && bit.second >= 0 && bit.second < 8
               ? bit.first * 8 + bit.second
               : -1;
  };
  std::vector<bool> alike(fields, true);  // the same kind, with a rule, on every record
  std::vector<std::vector<bool>> blocked(fields, std::vector<bool>(count));
  for (size_t f = 0; f < fields; ++f) {
    int first_kind = -1;
    for (int r = 0; r < count; ++r) {
      const ResolvedField rf = ResolveField(def.field_table, code, screen.fields[f].field_kind, r);
      if (first_kind < 0) first_kind = rf.kind;
      if (rf.kind != first_kind || KindOf(rf.kind).rule == Rule::kNone) alike[f] = false;
      blocked[f][r] = rf.blocked;
      // Blocked and unlike fields claim their bits too, so a bit they share with another record is
      // not moved with either line.
      layout.bits[f][r] = CoveredBits(rf, r);
      for (const auto& bit : layout.bits[f][r]) {
        const int i = index(bit);
        if (i < 0) continue;
        if (owner[i] == kNone) {
          owner[i] = r;
        } else if (owner[i] != r) {
          // Once shared, a bit stays shared, since kShared equals no record.
          owner[i] = kShared;
        }
      }
    }
  }
  for (size_t f = 0; f < fields; ++f) {
    for (int r = 0; r < count; ++r) {
      Bits& bits = layout.bits[f][r];
      // An unlike field is dropped on every record, a blocked one only on its own record, which
      // LacksAField then detects.
      if (!alike[f] || blocked[f][r]) {
        bits.clear();
        continue;
      }
      std::erase_if(bits, [&](const auto& bit) {
        const int i = index(bit);
        return i < 0 || owner[i] != r;
      });
    }
  }
  return layout;
}

LineBits ReadLine(const LineLayout& layout, const CloneImage& image, int record) {
  LineBits line;
  for (const std::vector<Bits>& field : layout.bits) line.push_back(ReadBits(image, field[record]));
  return line;
}

void WriteLine(const LineLayout& layout, CloneImage& image, int record, const LineBits& line) {
  for (size_t f = 0; f < layout.bits.size() && f < line.size(); ++f) {
    const Bits& bits = layout.bits[f][record];
    // Fields whose bit counts differ between the two records are skipped, as their bits would not
    // correspond.
    if (!bits.empty() && bits.size() == line[f].size()) WriteBits(image, bits, line[f]);
  }
}

// The last record of the blank image serves as the pattern of an empty line for the whole screen.
LineBits BlankLine(const LineLayout& layout, const CloneImage& blank) {
  return ReadLine(layout, blank, layout.count - 1);
}

// A record that lacks a field the last one has also counts as in use, because the bit lists then
// differ in length.
bool LineInUse(const LineLayout& layout, const CloneImage& image, const CloneImage& blank,
               int record) {
  return ReadLine(layout, image, record) != BlankLine(layout, blank);
}

std::vector<LineBits> CopyLines(const LineLayout& layout, const CloneImage& image, int first,
                                int last) {
  std::vector<LineBits> lines;
  for (int r = first; r <= last; ++r) lines.push_back(ReadLine(layout, image, r));
  return lines;
}

LineResult PasteLines(const Definition& def, const LineLayout& layout, CloneImage& image,
                      const Clipboard& clipboard, int at) {
  const int n = static_cast<int>(clipboard.lines.size());
  if (n == 0) return {"nothing copied yet: F5 copies lines", 0};
  if (clipboard.code != layout.code) return {"the lines copied are of another screen", 0};
  // With 6 lines, two lines fit at record 4 (4 + 2 = 6) but three do not. All checks come before
  // the first write, so a paste is never done in part.
  if (at + n > layout.count) {
    return {std::to_string(n) + (n == 1 ? " line" : " lines") + " from " +
                LinesText(def, layout.code, at, at) + " would run past " +
                LinesText(def, layout.code, layout.count - 1, layout.count - 1),
            0};
  }
  for (int i = 0; i < n; ++i) WriteLine(layout, image, at + i, clipboard.lines[i]);
  return {};
}

LineResult InsertLine(const Definition& def, const LineLayout& layout, CloneImage& image,
                      const CloneImage& blank, int at) {
  const int last = layout.count - 1;
  // The last line falls off the end when the others shift down, so it has to be blank.
  if (LineInUse(layout, image, blank, last)) {
    return {LinesText(def, layout.code, last, last) + " is in use: delete a line first", 0};
  }
  if (std::string why = CannotMove(def, layout, at); !why.empty()) return {why, 0};
  // Goes from the bottom up so that each line is read before it is overwritten: with 6 lines and
  // at 2, 4 goes to 5, 3 to 4, 2 to 3.
  for (int r = last; r > at; --r) MoveLine(layout, image, r - 1, r);
  WriteLine(layout, image, at, BlankLine(layout, blank));
  // Runs after the shift, so number fields that lie in the moved lines are found at their new
  // places.
  return {"", FollowNumbers(def, layout, image, [&](int r) { return r >= at ? r + 1 : r; })};
}

LineResult DeleteLines(const Definition& def, const LineLayout& layout, CloneImage& image,
                       const CloneImage& blank, int first, int last) {
  if (std::string why = CannotMove(def, layout, first); !why.empty()) return {why, 0};
  const int k = last - first + 1;
  // Goes from the top down for the same reason. Deleting records 1 and 2 of 6 moves 3 to 1, 4 to 2
  // and 5 to 3, and then blanks 4 and 5.
  for (int r = first; r + k < layout.count; ++r) MoveLine(layout, image, r + k, r);
  for (int r = std::max(first, layout.count - k); r < layout.count; ++r) {
    WriteLine(layout, image, r, BlankLine(layout, blank));
  }
  return {"", FollowNumbers(def, layout, image,
                            [&](int r) { return r < first ? r : (r <= last ? -1 : r - k); })};
}

// A refused record does not stop the others or undo those already set; it is returned with its
// reason. Records are counted from 0.
std::vector<std::pair<int, std::string>> SetOnLines(const Definition& def, int code,
                                                    CloneImage& image, int kind,
                                                    const std::vector<int>& records,
                                                    std::string_view text) {
  std::vector<std::pair<int, std::string>> refused;
  for (int r : records) {
    // Parses against the image as the earlier records left it, so the order of records can matter.
    Verdict v = ParseField({image, def.field_table, def.radio_type, code}, kind, r, text);
    if (!v.accepted) {
      refused.emplace_back(r, v.reason);
      continue;
    }
    image.bytes = v.image.bytes;
    image.clean = false;
  }
  return refused;
}

// The label runs from the first to the last label character of the screen's line, so "|1 |" gives
// "1". A line without any, or a record outside the screen's lines, gets its number counted from 1.
std::string LineLabel(const Definition& def, int code, int record) {
  const Screen& screen = def.screens[ScreenOf(code)];
  std::string label =
      record >= 0 && record < static_cast<int>(screen.lines.size()) ? screen.lines[record] : "";
  auto is_label = [](char c) { return IsLabelChar(static_cast<unsigned char>(c)); };
  auto begin = std::find_if(label.begin(), label.end(), is_label);
  auto end = std::find_if(label.rbegin(), label.rend(), is_label).base();
  // When nothing matches, begin is at the end of the text and end at its start, or both meet in an
  // empty one.
  if (begin >= end) return std::to_string(record + 1);
  return std::string(begin, end);
}

std::string LinesText(const Definition& def, int code, int first, int last) {
  if (first == last) return "line " + LineLabel(def, code, first);
  return "lines " + LineLabel(def, code, first) + "-" + LineLabel(def, code, last);
}

}  // namespace lmr
