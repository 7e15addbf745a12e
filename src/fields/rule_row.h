// One row per rule of the field kinds: how a field of the rule is shown,
// how a text is parsed into it, which image bits it covers, its items and
// the facts its help gives. A new rule is one more row (rule_table.cpp).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fields/field_kinds.h"
#include "fields/format.h"
#include "fields/parse.h"
#include "image/conversions.h"

namespace lmr {

struct RuleRow;

// A resolved field of a record, its rule's row, and what every rule reads of it.
struct FieldAt {
  const FieldSource& source;
  const ResolvedField& field;
  const FieldKind& kind;
  const RuleRow& row;
  int record;
  int width;

  const CloneImage& image() const { return source.image; }
  char radio_type() const { return source.radio_type; }
  std::string Bytes() const { return ReadBytes(source.image, field.address, field.length); }
  std::string_view View() const { return ViewBytes(source.image, field.address, field.length); }
  int First() const { return ByteAt(field.address); }
  int Nibble() const { return kind.high_nibble ? First() >> 4 : First() & 0x0F; }
  int ByteAt(int address) const { return ReadByte(source.image, address); }
  int Bit(int bit) const { return GetBit(source.image, bit, field.address); }
  int BitOf(int bit, int address) const { return GetBit(source.image, bit, address); }
  // The field's width of c, or text put to the width (right- or left-aligned),
  // appended to out.
  void Row(std::string& out, char c) const { out.append(std::max(width, 0), c); }
  void Right(std::string& out, std::string_view text) const { AppendPadLeft(out, width, text); }
  void Left(std::string& out, std::string_view text) const { AppendPadRight(out, width, text); }
  std::string_view List() const;
};

struct RuleRow {
  Rule rule = Rule::kNone;
  // Appends the shown text to out.
  void (*format)(const FieldAt& at, std::string& out) = nullptr;
  // The image with text stored in the field, or why it is refused.
  Verdict (*parse)(const FieldAt& at, std::string_view text) = nullptr;
  // Adds the bits the field reads and writes.
  void (*cover)(const ResolvedField& field, const FieldKind& kind, int record,
                BitList& bits) = nullptr;
  // The items of a list rule for the radio type; nullptr: the kind's own.
  std::string_view (*items)(const FieldKind& kind, char radio_type) = nullptr;
  // What a value of the field may be: range or length, step, list size.
  std::string (*facts)(const FieldKind& kind, const ResolvedField& field,
                       char radio_type) = nullptr;
  // Adds the bits the shown text depends on beyond those it covers (a
  // setting of the radio's that many fields show); nullptr: none.
  void (*reads)(const ResolvedField& field, const FieldKind& kind, int record,
                BitList& bits) = nullptr;
};

// The items of a list rule's field for the radio type (ItemList).
inline std::string_view ItemsOf(const RuleRow& row, const FieldKind& kind, char radio_type) {
  return row.items ? row.items(kind, radio_type) : kind.items;
}

inline std::string_view FieldAt::List() const {
  return ItemsOf(row, kind, source.radio_type);
}

// The rows of each group of rules.
std::span<const RuleRow> RadioRows();   // frequencies, tones, offset, 5-tone codes
std::span<const RuleRow> NumberRows();  // scaled values and counts
std::span<const RuleRow> ListRows();    // lists, key functions, 5-tone systems, digits, flag rows
std::span<const RuleRow> TextRows();    // texts and channel names

// The row of a rule; a row that shows "" and takes nothing for Rule::kNone.
const RuleRow& RowOf(Rule rule);

// Shared by the rows.
Verdict Refused(std::string reason);
Verdict Stored(CloneImage image, std::string note = "");
// Adds every bit of count bytes from address; bits from..to of one byte;
// one bit.
inline void CoverBytes(BitList& bits, int address, int count) {
  if (count > 0) bits.push_back({address, count, 0, 7});
}
inline void CoverRange(BitList& bits, int address, int from, int to) {
  if (to >= from) bits.push_back({address, 1, from, to});
}
inline void CoverBit(BitList& bits, int address, int bit) {
  bits.push_back({address, 1, bit, bit});
}

}  // namespace lmr
