// Lists: items chosen with the keys and stored through the field's row, and
// the rows of flags toggled digit by digit.
#include <string_view>

#include "editor/rules.h"
#include "editor/typed_entry.h"

namespace lmr {
namespace {

// A list item chosen with the keys, stored through the row.
KeyCode Chosen(FieldEdit& e, const KeyCode& key) {
  const std::string_view items = ItemList(e.field.kind, e.ctx.def.radio_type);
  if (items.empty()) return key;
  const ChoiceResult r = ChoiceEntry(e.ctx.ui, items, e.kind.item_width, e.text, key);
  if (r.committed) Store(e, e.text);
  if (!r.unlisted.empty()) Store(e, r.unlisted);  // says why it is no item
  return r.key;
}

// The 1-based position of a digit key among the row's digits, or 0.
int DigitOf(const KeyCode& key, std::string_view digits) {
  const size_t p = key.size() == 1 ? digits.find(key[0]) : std::string_view::npos;
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// Digits 1-7 in bits 7-1 of one byte.
KeyCode ByteFlagRow(FieldEdit& e, const KeyCode& key) {
  const bool set_is_off = e.kind.set_is_off;
  if (key == "+") {
    WriteByte(e.ctx.image, e.field.address, set_is_off ? 0x01 : 0xFE);
  } else if (key == "-") {
    WriteByte(e.ctx.image, e.field.address, set_is_off ? 0xFF : 0x00);
  } else if (const int d = DigitOf(key, e.kind.digits)) {
    ToggleBit(e.ctx.image, 8 - d, e.field.address);
  }
  return key;
}

// Digits 1-4 in the low nibble, a set bit meaning off.
KeyCode NibbleFlagRow(FieldEdit& e, const KeyCode& key) {
  CloneImage& image = e.ctx.image;
  if (key == "+" || key == "-") {
    const int old = ReadByte(image, e.field.address);
    WriteByte(image, e.field.address, (old & 0xF0) | (key == "+" ? 0x0 : 0xF));
  } else if (const int d = DigitOf(key, e.kind.digits)) {
    ToggleBit(image, 4 - d, e.field.address);
  }
  return key;
}

// Flags BitA..BitB (1-based) of an MSB-first bit row, a set flag meaning off.
KeyCode BitRowFlags(FieldEdit& e, const KeyCode& key) {
  const ResolvedField& f = e.field;
  const std::string_view digits = e.kind.digits;
  CloneImage& image = e.ctx.image;
  const size_t p = key.size() == 1 ? digits.find(key[0]) : std::string_view::npos;
  if (p != std::string_view::npos) {
    const int k = static_cast<int>(p) + f.bit_a - 1;
    if (k >= 0) ToggleBit(image, 7 - k % 8, f.address + k / 8);
  } else if (key == "+" || key == "-") {
    for (int i = f.bit_a; i <= f.bit_b; ++i) {
      if (i >= 1) WriteBitMsbFirst(image, f.address, i - 1, key == "-" ? 1 : 0);
    }
  }
  return key;
}

}  // namespace

EditRule ListRule(Rule rule) {
  switch (rule) {
    case Rule::kBitList:
    case Rule::kTopBottom:
    case Rule::kOnWithCall:
    case Rule::kKeyFunction:
      return Chosen;
    case Rule::kByteFlagRow:
      return ByteFlagRow;
    case Rule::kNibbleFlagRow:
      return NibbleFlagRow;
    case Rule::kBitRowFlags:
      return BitRowFlags;
    default:
      return nullptr;
  }
}

}  // namespace lmr
