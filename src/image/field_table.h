// Where each field kind's value lives in the image, and the translation of a
// screen field (kind and record) into image coordinates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lmr {

constexpr int kFieldKinds = 170;

// The edit screens' codes: screen n (1-6) has code kFirstScreenCode - 1 + n.
constexpr int kFirstScreenCode = 61;
constexpr int kLastScreenCode = 66;

constexpr bool IsScreenCode(int code) {
  return code >= kFirstScreenCode && code <= kLastScreenCode;
}
// The code of screen n (1-6), and the screen of a code.
constexpr int ScreenCode(int screen) {
  return kFirstScreenCode - 1 + screen;
}
constexpr int ScreenOf(int code) {
  return code - kFirstScreenCode + 1;
}

struct ImageField {
  int16_t address = 0;
  int16_t length = 0;
  int16_t bit_a = 0;
  int16_t bit_b = 0;
  int16_t bit_c = 0;
};

// Rows and columns numbered from 1; cells outside the grid read as 0.
struct FieldGrid {
  int rows = 0;
  int cols = 0;
  std::vector<int16_t> cells;  // row after row
  int16_t At(int row, int col) const {
    if (row < 1 || row > rows || col < 1 || col > cols) return 0;
    const size_t index = static_cast<size_t>(row - 1) * static_cast<size_t>(cols) + (col - 1);
    return index < cells.size() ? cells[index] : 0;
  }
};

struct FieldTable {
  std::array<ImageField, kFieldKinds + 1> fields{};  // indexed by kind 1..170
  FieldGrid grid5;                                   // screen 5 (code 65)
  FieldGrid grid6;                                   // screen 6 (code 66)
};

struct ResolvedField {
  int kind = 0;  // the kind to dispatch on (replaced on the grid screens)
  int address = 0;
  int length = 0;
  int bit_a = 0;
  int bit_b = 0;
  int bit_c = 0;
  bool blocked = false;
};

// The distance of a record's field from record 0's on an edit screen.
constexpr int RecordOffset(int screen_code, int kind, int record) {
  switch (screen_code) {
    case ScreenCode(1):
      return kind == 93 ? record * 8 : record * 16;
    case ScreenCode(2):
      if (kind >= 121 && kind <= 123) return record * 4;
      if (kind >= 124 && kind <= 126) return record * 4 + 64;
      return 0;
    case ScreenCode(3):
      return record * 8;
    case ScreenCode(4):
      return kind == 136 ? record * 8 : record * 4;
    default:
      return 0;
  }
}

// screen_code is the edit screen (61-66) whose field is resolved; any other
// value counts as no screen. Inline: every field shown, compared or entered
// is resolved first.
inline ResolvedField ResolveField(const FieldTable& table, int screen_code, int kind, int record) {
  if (screen_code == ScreenCode(5)) kind = table.grid5.At(kind - 142, record + 1);
  if (screen_code == ScreenCode(6)) kind = table.grid6.At(kind - 140, record + 1);
  ResolvedField out;
  out.kind = kind;
  out.blocked = screen_code == ScreenCode(3) && record == 0 && (kind == 101 || kind == 102);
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
