// Lists: items stored as bit codes, the two-byte lists, the programmable key
// functions, and the rows of flags toggled digit by digit.
#include <string_view>

#include "editor/rules.h"
#include "editor/typed_entry.h"

namespace lmr {
namespace {

KeyCode BitCodeList(FieldEdit& e, const KeyCode& key) {
  const std::string_view items = ItemList(e.field.kind, e.ctx.def.radio_type);
  if (items.empty()) return key;
  const ChoiceResult r = ChoiceEntry(e.ctx.ui, items, e.kind.item_width, e.text, key);
  if (!r.committed) return r.key;
  const auto write = e.kind.inverted ? WriteBitInverted : WriteBit;
  const ResolvedField& f = e.field;
  write(e.ctx.image, f.bit_c, f.address, r.code / 4);
  write(e.ctx.image, f.bit_b, f.address, (r.code / 2) % 2);
  write(e.ctx.image, f.bit_a, f.address, r.code % 2);
  return r.key;
}

KeyCode TopBottom(FieldEdit& e, const KeyCode& key) {
  const ResolvedField& f = e.field;
  CloneImage& image = e.ctx.image;
  const std::string_view items = ItemList(f.kind, e.ctx.def.radio_type);
  const ChoiceResult r = ChoiceEntry(e.ctx.ui, items, e.kind.item_width, e.text, key);
  if (!r.committed) return r.key;
  WriteBit(image, kBurstBit, f.address - 1, r.code / 2);
  WriteBitInverted(image, kBurstBit, f.address, r.code % 2);
  return r.key;
}

KeyCode OnWithCall(FieldEdit& e, const KeyCode& key) {
  const ResolvedField& f = e.field;
  CloneImage& image = e.ctx.image;
  const std::string_view items = ItemList(f.kind, e.ctx.def.radio_type);
  const ChoiceResult r = ChoiceEntry(e.ctx.ui, items, e.kind.item_width, e.text, key);
  if (!r.committed) return r.key;
  WriteBitInverted(image, f.bit_b, f.address - 1, r.code / 2);
  WriteBit(image, f.bit_a, f.address, r.code % 2);
  return r.key;
}

KeyCode KeyFunction(FieldEdit& e, const KeyCode& key) {
  const std::string_view list = ItemList(e.field.kind, e.ctx.def.radio_type);
  const ChoiceResult r = ChoiceEntry(e.ctx.ui, list, e.kind.item_width, e.text, key);
  if (!r.committed) return r.key;
  const int old = ReadByte(e.ctx.image, e.field.address);
  const bool high = e.kind.high_nibble;
  const int value = high ? (r.code << 4) | (old & 0x0F) : (old & 0xF0) | r.code;
  WriteByte(e.ctx.image, e.field.address, value);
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
      return BitCodeList;
    case Rule::kTopBottom:
      return TopBottom;
    case Rule::kOnWithCall:
      return OnWithCall;
    case Rule::kKeyFunction:
      return KeyFunction;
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
