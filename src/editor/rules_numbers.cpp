// Numbers: scaled bytes and words, millisecond bytes with their companion,
// counts, entry numbers with flags and the 0-8 nibbles. Typed values go to
// the field's row; Space and "*" switch the flags some of them carry.
#include <algorithm>

#include "editor/rules.h"
#include "editor/typed_entry.h"
#include "image/conversions.h"
#include "widgets/widgets.h"

namespace lmr {
namespace {

constexpr std::string_view kDecimal = ".0123456789";
constexpr std::string_view kDigits = "0123456789";

// Typed text in the columns of a number, stored through the row.
KeyCode Typed(FieldEdit& e, const KeyCode& key, int int_digits, int frac_digits,
              std::string_view allowed) {
  const TypedResult r = TypedEntry(e.ctx.ui, int_digits, frac_digits, allowed, e.text, key);
  if (r.stored) Store(e, e.text);
  return r.key;
}

KeyCode ScaledByte(FieldEdit& e, const KeyCode& key) {
  if (!e.kind.off) return Typed(e, key, 3, 3, kDecimal);
  if (IsSpaceOrBackspace(key)) {
    WriteByte(e.ctx.image, e.field.address, 0);
    return key;
  }
  return Typed(e, key, 3, 3, std::string(kDecimal) + "OFF");
}

KeyCode ScaledWord(FieldEdit& e, const KeyCode& key) {
  const bool off = e.kind.off;
  if (off && IsSpaceOrBackspace(key)) {
    WriteBytes(e.ctx.image, e.field.address, std::string(2, '\0'));
    return key;
  }
  return Typed(e, key, 3, 3, std::string(kDecimal) + (off ? "OFF" : ""));
}

KeyCode Decimal(FieldEdit& e, const KeyCode& key) {
  return Typed(e, key, 3, 3, kDecimal);
}

KeyCode Count(FieldEdit& e, const KeyCode& key) {
  return Typed(e, key, 2, 0, kDigits);
}

KeyCode CountOrNone(FieldEdit& e, const KeyCode& key) {
  if (IsSpaceOrBackspace(key)) {
    ToggleBit(e.ctx.image, kNoPriorityChannel.bit, kNoPriorityChannel.address);
    return key;
  }
  return Typed(e, key, 2, 0, std::string(kDigits) + "_");
}

KeyCode EntryNumber(FieldEdit& e, const KeyCode& key) {
  CloneImage& image = e.ctx.image;
  const ResolvedField& f = e.field;
  if (IsSpaceOrBackspace(key)) {
    ToggleBit(image, f.bit_a, f.address);
    return key;
  }
  if (key == "*") {
    if (GetBitInverted(image, f.bit_a, f.address) == 1) ToggleBit(image, f.bit_b, f.address);
    return key;
  }
  return Typed(e, key, 3, 0, std::string(kDigits) + "OFF*");
}

KeyCode CallType(FieldEdit& e, const KeyCode& key) {
  const bool numbers = IsGroupFf(e.ctx.def.radio_type);
  std::string list(ItemList(e.field.kind, e.ctx.def.radio_type));
  const std::string allowed = list + (numbers ? std::string(kDigits) : "");
  if (!IsSpaceOrBackspace(key) && key != KeyEnter) return Typed(e, key, 3, 0, allowed);
  std::string text = PadLeft(3, Trim(e.text));
  if (!Trim(e.text).empty() && ItemIndex(list, text) == 0) list.insert(0, text);
  const KeyCode end = ChoiceField(e.ctx.ui, list, text, key);
  if (!IsSpaceOrBackspace(end) && end != KeyEnter) return end;
  // The value shown before, kept at the head of the list, stays as it is.
  if (Trim(text).find_first_not_of('*') != std::string::npos) Store(e, text);
  return end;
}

}  // namespace

EditRule NumberRule(Rule rule) {
  switch (rule) {
    case Rule::kScaledByte:
      return ScaledByte;
    case Rule::kScaledWord:
      return ScaledWord;
    case Rule::kMillisecond:
    case Rule::kHalvedNibble:
      return Decimal;
    case Rule::kCount:
      return Count;
    case Rule::kCountOrNone:
      return CountOrNone;
    case Rule::kEntryNumber:
      return EntryNumber;
    case Rule::kCallType:
      return CallType;
    default:
      return nullptr;
  }
}

}  // namespace lmr
