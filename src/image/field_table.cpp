/*
 * Turns a screen field, given by screen code, kind and record, into a place in the image. On the
 * two grid screens the kind is first swapped for the one in the grid cell; the resulting kind then
 * picks a table entry, and RecordOffset adds the distance of the record.
 */
#include "image/field_table.h"

#include <cstddef>

namespace lmr {
namespace {

constexpr int kScreen1 = ScreenCode(1);
constexpr int kScreen2 = ScreenCode(2);
constexpr int kScreen3 = ScreenCode(3);
constexpr int kScreen4 = ScreenCode(4);
constexpr int kScreen5 = ScreenCode(5);
constexpr int kScreen6 = ScreenCode(6);

int RecordOffset(int screen_code, int kind, int record) {
  switch (screen_code) {
    case kScreen1:
      return kind == 93 ? record * 8 : record * 16;
    case kScreen2:
      if (kind >= 121 && kind <= 123) return record * 4;
      // Kinds 124-126 start 64 bytes further on, so record 2 lies at 2 * 4 + 64 = 72.
      if (kind >= 124 && kind <= 126) return record * 4 + 64;
      return 0;
    case kScreen3:
      return record * 8;
    case kScreen4:
      return kind == 136 ? record * 8 : record * 4;
    default:
      return 0;
  }
}

}  // namespace

int16_t FieldGrid::At(int row, int col) const {
  if (row < 1 || row > rows || col < 1 || col > cols) return 0;
  std::size_t index =
      static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(cols) + (col - 1);
  // The cell list may be shorter than rows * cols, so the index is checked against its real size
  // too.
  return index < cells.size() ? cells[index] : 0;
}

ResolvedField ResolveField(const FieldTable& table, int screen_code, int kind, int record) {
  ResolvedField out;
  // Kind 143 is row 1 and record 0 is column 1; a miss yields kind 0, which returns below without
  // a location.
  if (screen_code == kScreen5) kind = table.grid5.At(kind - 142, record + 1);
  if (screen_code == kScreen6) kind = table.grid6.At(kind - 140, record + 1);
  out.kind = kind;
  out.blocked = screen_code == kScreen3 && record == 0 && (kind == 101 || kind == 102);
  // Kind 0 marks an empty grid cell; kinds past the table have no location.
  if (kind < 1 || kind > kFieldKinds) return out;
  const ImageField& field = table.fields[kind];
  out.address = field.address + RecordOffset(screen_code, kind, record);
  out.length = field.length;
  out.bit_a = field.bit_a;
  out.bit_b = field.bit_b;
  out.bit_c = field.bit_c;
  return out;
}

}  // namespace lmr
