// Where each field kind's value lives in the image, and the translation of a
// screen field (kind and record) into image coordinates.
#pragma once

#include <array>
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
  int16_t At(int row, int col) const;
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

// screen_code is the edit screen (61-66) whose field is resolved; any other
// value counts as no screen.
ResolvedField ResolveField(const FieldTable& table, int screen_code, int kind, int record);

}  // namespace lmr
