// Numbers: scaled bytes and words, millisecond bytes with their companion,
// counts, entry numbers with flags and the 0-8 nibbles.
#include <algorithm>

#include "editor/rules.h"
#include "editor/typed_entry.h"
#include "image/conversions.h"
#include "widgets/widgets.h"

namespace lmr {
namespace {

constexpr std::string_view kDecimal = ".0123456789";
constexpr std::string_view kDigits = "0123456789";
// The single-precision value nearest 40/3, as the companion rule divides.
constexpr double kCompanionStep = 13.333333015441895;

bool IsOff(const std::string& text) {
  return ToUpper(Trim(text)) == "OFF";
}

int ScaledByteValue(const FieldKind& k, const std::string& text) {
  const double x = ReadNumber(text);
  if (x > static_cast<double>(k.high) / k.scale) return k.high;
  return static_cast<int>(std::max<int64_t>(k.low, RoundHalfUp(x * k.scale)));
}

KeyCode ScaledByteOff(FieldEdit& e, const KeyCode& key) {
  if (IsSpaceOrBackspace(key)) {
    WriteByte(e.ctx.image, e.field.address, 0);
    return key;
  }
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 3, std::string(kDecimal) + "OFF", e.text, key);
  if (!r.stored) return r.key;
  const int n = IsOff(e.text) ? 0 : ScaledByteValue(e.kind, e.text);
  WriteByte(e.ctx.image, e.field.address, std::max(e.kind.low, n));
  return r.key;
}

KeyCode ScaledByte(FieldEdit& e, const KeyCode& key) {
  if (e.kind.off) return ScaledByteOff(e, key);
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 3, kDecimal, e.text, key);
  if (r.stored) WriteByte(e.ctx.image, e.field.address, ScaledByteValue(e.kind, e.text));
  return r.key;
}

// Big-endian.
void WriteWord(FieldEdit& e, int n) {
  WriteBytes(e.ctx.image, e.field.address,
             std::string{static_cast<char>((n >> 8) & 0xFF), static_cast<char>(n & 0xFF)});
}

KeyCode ScaledWord(FieldEdit& e, const KeyCode& key) {
  const bool off = e.kind.off;
  if (off && IsSpaceOrBackspace(key)) {
    WriteWord(e, 0);
    return key;
  }
  const std::string allowed = std::string(kDecimal) + (off ? "OFF" : "");
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 3, allowed, e.text, key);
  if (!r.stored) return r.key;
  const FieldKind& k = e.kind;
  int n = 0;
  if (!(off && IsOff(e.text))) {
    const double x = ReadNumber(e.text);
    n = x <= k.high ? static_cast<int>(std::max<int64_t>(k.low, RoundHalfUp(x) * k.scale))
                    : k.scale * k.high;
  }
  WriteWord(e, n);
  return r.key;
}

KeyCode Millisecond(FieldEdit& e, const KeyCode& key) {
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 3, kDecimal, e.text, key);
  if (!r.stored) return r.key;
  const int n = ScaledByteValue(e.kind, e.text);
  WriteByte(e.ctx.image, e.field.address, n);
  const int64_t m = std::clamp<int64_t>(RoundUpward(n / kCompanionStep), 1, 15);
  WriteByte(e.ctx.image, e.field.address - kCompanionDistance, static_cast<int>(m));
  return r.key;
}

KeyCode HalvedNibble(FieldEdit& e, const KeyCode& key) {
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 3, kDecimal, e.text, key);
  if (!r.stored) return r.key;
  const double x = ReadNumber(e.text);
  const FieldKind& k = e.kind;
  const int n = x <= k.high ? static_cast<int>(std::max<int64_t>(k.low, RoundHalfUp(x))) : k.high;
  const int nibble = std::max(2 * n - 1, 0);
  const int old = ReadByte(e.ctx.image, e.field.address);
  const int value = k.high_nibble ? (nibble << 4) | (old & 0x0F) : (old & 0xF0) | nibble;
  WriteByte(e.ctx.image, e.field.address, value);
  return r.key;
}

int CountOf(const std::string& text, const FieldKind& k) {
  return static_cast<int>(std::clamp<int64_t>(RoundEven(ReadNumber(text)), k.low, k.high));
}

KeyCode Count(FieldEdit& e, const KeyCode& key) {
  const TypedResult r = TypedEntry(e.ctx.ui, 2, 0, kDigits, e.text, key);
  if (r.stored) WriteByte(e.ctx.image, e.field.address, CountOf(e.text, e.kind) - 1);
  return r.key;
}

KeyCode CountOrNone(FieldEdit& e, const KeyCode& key) {
  CloneImage& image = e.ctx.image;
  if (IsSpaceOrBackspace(key)) {
    ToggleBit(image, kNoPriorityChannel.bit, kNoPriorityChannel.address);
    return key;
  }
  const TypedResult r = TypedEntry(e.ctx.ui, 2, 0, std::string(kDigits) + "_", e.text, key);
  if (!r.stored) return r.key;
  if (e.text.find('_') != std::string::npos) {
    SetBit(image, kNoPriorityChannel.bit, kNoPriorityChannel.address);
  } else {
    ClearBit(image, kNoPriorityChannel.bit, kNoPriorityChannel.address);
    WriteByte(image, e.field.address, CountOf(e.text, e.kind) - 1);
  }
  return r.key;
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
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 0, std::string(kDigits) + "OFF*", e.text, key);
  if (!r.stored) return r.key;
  std::string text = ToUpper(Trim(e.text));
  if (text == "OFF") {
    SetBit(image, f.bit_a, f.address);
    return r.key;
  }
  int star = 0;
  if (!text.empty() && text.back() == '*') {
    text.pop_back();
    star = 1;
  }
  if (!AllCharsIn(text, kDigits)) return r.key;
  const int n = CountOf(text, e.kind);
  WriteByte(image, f.address, (ReadByte(image, f.address) & 0x20) + n - 1);
  ClearBit(image, f.bit_a, f.address);
  WriteBit(image, f.bit_b, f.address, star);
  return r.key;
}

KeyCode CallType(FieldEdit& e, const KeyCode& key) {
  const bool numbers = IsGroupFf(e.ctx.def.radio_type);
  std::string list(ItemList(e.field.kind, e.ctx.def.radio_type));
  const std::string allowed = list + (numbers ? std::string(kDigits) : "");
  std::string text = PadLeft(3, Trim(e.text));
  if (!Trim(e.text).empty() && ItemIndex(list, text) == 0) list.insert(0, text);
  KeyCode end;
  if (IsSpaceOrBackspace(key) || key == KeyEnter) {
    end = ChoiceField(e.ctx.ui, list, text, key);
    if (!IsSpaceOrBackspace(end) && end != KeyEnter) return end;
  } else {
    const TypedResult r = TypedEntry(e.ctx.ui, 3, 0, allowed, e.text, key);
    if (!r.stored) return r.key;
    end = r.key;
    text = e.text;
  }
  text = ToUpper(ReplaceAll(text, " ", ""));
  CloneImage& image = e.ctx.image;
  if (text == "OFF") {
    WriteByte(image, e.field.address, 0x00);
  } else if (text == "STN") {
    WriteByte(image, e.field.address, 0x40);
  } else if (text == "SGL") {
    WriteByte(image, e.field.address, 0x20);
  } else if (!text.empty() && AllCharsIn(text, kDigits)) {
    WriteByte(image, e.field.address, 0x7F + CountOf(text, e.kind));
  }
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
      return Millisecond;
    case Rule::kHalvedNibble:
      return HalvedNibble;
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
